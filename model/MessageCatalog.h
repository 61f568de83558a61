#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The languages the programs speak.
enum class ELanguage
{
    English,
    Simplified,  // simplified Chinese
    Traditional, // traditional Chinese
};

// Everything the model and the tools say, as a kind and its values: each language's
// catalog (messages/*.inc) turns it into a sentence. Messages.def lists the kinds.
enum class EMessage
{
#define MESSAGE(name, values) name,
#include "Messages.def"
#undef MESSAGE
};

constexpr int MESSAGE_COUNT = 0
#define MESSAGE(name, values) +1
#include "Messages.def"
#undef MESSAGE
    ;

// One value of several items, each put in the sentence's quotes, joined as the
// language joins a list ("a", "b" or “a”、“b”).
std::string ListValue(const std::vector<std::string>& arrItems);

// How many values the message takes, %1 to %n in its sentences.
int MessageValueCount(EMessage message);
// The message's name in the code, for tests and logs.
const char* MessageName(EMessage message);
// The catalog's sentence with its placeholders, or nullptr where the catalog has none.
const char* CatalogSentence(EMessage message, ELanguage language);
// The sentence with %1 to %9 replaced by the values.
std::string Sentence(EMessage message, const std::vector<std::string>& arrValues, ELanguage language);

// The language of a locale name: zh_TW, zh_HK and zh_MO (or the script Hant) are
// traditional Chinese, any other zh simplified, anything else English.
ELanguage LanguageOfLocale(std::string_view locale);
// The user's language, from the system (see UserLocaleName).
ELanguage UserLanguage();
// The language messages are given in; English until set.
ELanguage MessageLanguage();
void SetMessageLanguage(ELanguage language);

// The values of a message, from strings and numbers.
template <typename... T>
std::vector<std::string> MessageValues(const T&... values)
{
    [[maybe_unused]] auto text = [](const auto& value) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            return std::to_string(value);
        else
            return std::string(value);
    };
    return {text(values)...};
}

// The message's sentence in the language messages are given in.
template <typename... T>
std::string Say(EMessage message, const T&... values)
{
    return Sentence(message, MessageValues(values...), MessageLanguage());
}
