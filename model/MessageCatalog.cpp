/*
 * Turns a message kind and its values into a sentence in one of three languages. The included
 * lists become constant tables, which are re-indexed by message number on first use so that a
 * lookup is a single array access. Sentence builds on that lookup: it falls back to English where
 * a translation is absent, then fills in the placeholders. The language in force is one
 * process-wide atomic; UserLanguage only works out a language from the system's locale, and a
 * caller has to pass it to SetMessageLanguage for it to take effect.
 */
#include "MessageCatalog.h"

#include <array>
#include <atomic>
#include <cctype>

#include "Platform.h"

namespace
{
struct SSentence
{
    EMessage message;
    const char* pszText;
};

constexpr SSentence ENGLISH[] = {
#include "messages/en.inc"
};
constexpr SSentence SIMPLIFIED[] = {
#include "messages/zh_CN.inc"
};
// Made from the simplified sentences with OpenCC when the project is built.
constexpr SSentence TRADITIONAL[] = {
#include "messages/zh_TW.inc"
};

constexpr int VALUE_COUNTS[] = {
#define MESSAGE(name, values) values,
#include "Messages.def"
#undef MESSAGE
};

constexpr const char* NAMES[] = {
#define MESSAGE(name, values) #name,
#include "Messages.def"
#undef MESSAGE
};

// The sentences of a language by message.
using CSentences = std::array<const char*, MESSAGE_COUNT>;

template <std::size_t N>
CSentences ByMessage(const SSentence (&arrSentences)[N])
{
    // Zeroed first, so a message the list leaves out stays nullptr, which Sentence tests for.
    CSentences sentences{};
    for (const SSentence& sentence : arrSentences)
        sentences[static_cast<std::size_t>(sentence.message)] = sentence.pszText;
    return sentences;
}

const CSentences& Sentences(ELanguage language)
{
    // Function statics are built once, on the first call, even when several threads arrive
    // together.
    static const CSentences english = ByMessage(ENGLISH);
    static const CSentences simplified = ByMessage(SIMPLIFIED);
    static const CSentences traditional = ByMessage(TRADITIONAL);
    return language == ELanguage::Simplified ? simplified : language == ELanguage::Traditional ? traditional : english;
}

// Items of a list value are kept apart by this character, which no name holds.
constexpr char LIST_SEPARATOR = '\x1F';

std::atomic<ELanguage> g_language{ELanguage::English};
} // namespace

std::string ListValue(const std::vector<std::string>& arrItems)
{
    std::string strValue;
    // The separator goes before each item but the first: "a" and "b" give a, 0x1F, b, and an empty
    // list gives an empty string.
    for (std::size_t i = 0; i < arrItems.size(); ++i)
        strValue += (i == 0 ? "" : std::string(1, LIST_SEPARATOR)) + arrItems[i];
    return strValue;
}

int MessageValueCount(EMessage message)
{
    return VALUE_COUNTS[static_cast<std::size_t>(message)];
}

const char* MessageName(EMessage message)
{
    return NAMES[static_cast<std::size_t>(message)];
}

const char* CatalogSentence(EMessage message, ELanguage language)
{
    return Sentences(language)[static_cast<std::size_t>(message)];
}

std::string Sentence(EMessage message, const std::vector<std::string>& arrValues, ELanguage language)
{
    const char* pszText = CatalogSentence(message, language);
    // English is the last resort and must have a sentence for the message, since the loop below
    // reads it unchecked.
    if (!pszText)
        pszText = CatalogSentence(message, ELanguage::English);
    // The items of a list stand each in the quotes the sentence puts around the value.
    const char* pszJoint = language == ELanguage::English ? "\", \"" : "”、“";
    std::string strText;
    for (const char* p = pszText; *p; ++p)
    {
        // p[1] is at worst the terminating zero. A character below '1' wraps to a huge n, but the
        // range tests below refuse it anyway. With two values, "%2" gives n = 1 and is replaced,
        // while "%3" stays in the text as written.
        const std::size_t n = static_cast<std::size_t>(p[1] - '1');
        if (*p != '%' || p[1] < '1' || p[1] > '9' || n >= arrValues.size())
        {
            strText += *p;
            continue;
        }
        // Values are copied without being scanned again, so a "%1" inside a value stays as it is.
        for (const char c : arrValues[n])
        {
            if (c == LIST_SEPARATOR)
                strText += pszJoint;
            else
                strText += c;
        }
        ++p;
    }
    return strText;
}

ELanguage LanguageOfLocale(std::string_view locale)
{
    // language[_territory][.codeset][@modifier], or language-Script-REGION on Windows.
    std::string strLower;
    // "zh_TW.UTF-8" becomes "zh_tw".
    for (const char c : locale.substr(0, locale.find_first_of(".@")))
        strLower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t nEnd = strLower.find_first_of("_-");
    if (strLower.substr(0, nEnd) != "zh")
        return ELanguage::English;
    // Goes through the parts after the language: "zh-hant-tw" yields "hant" first and stops there.
    // A bare "zh" has no separator, so the loop is skipped.
    for (std::size_t nStart = nEnd; nStart != std::string::npos;)
    {
        const std::size_t nNext = strLower.find_first_of("_-", nStart + 1);
        const std::string strPart = strLower.substr(nStart + 1, nNext == std::string::npos ? nNext : nNext - nStart - 1);
        if (strPart == "tw" || strPart == "hk" || strPart == "mo" || strPart == "hant")
            return ELanguage::Traditional;
        nStart = nNext;
    }
    return ELanguage::Simplified;
}

ELanguage UserLanguage()
{
    return LanguageOfLocale(UserLocaleName());
}

ELanguage MessageLanguage()
{
    // Relaxed order is enough, as no other data is published along with the language.
    return g_language.load(std::memory_order_relaxed);
}

void SetMessageLanguage(ELanguage language)
{
    g_language.store(language, std::memory_order_relaxed);
}
