/*
 * Turns the reason an edit was refused into the translated text shown to the user.
 * NameRefusalMessage first asks the function for the kind of name, whose wording tells what the
 * game does with such a name; an empty answer sends the reason on to ValueRefusalMessage, which
 * has the general wordings. NamesakeQuestion reuses a general's message as a question. Nothing
 * here checks a value or keeps state: the caller passes the reason and the details the text needs.
 */
#include "EditRefusal.h"

#include <QCoreApplication>

#include "IniText.h"

namespace
{
// nBytes appears only in the NameTooLong text. An empty result means that generals have no wording
// of their own for the reason, not that the name is accepted.
QString GeneralMessage(EEditRefusal reason, const QString& strName, std::size_t nBytes)
{
    switch (reason)
    {
    case EEditRefusal::EmptyName:
        return QCoreApplication::translate("CEditRefusal", "武将姓名不能为空：城池的太守、军师和君主都以姓名找到武将。");
    case EEditRefusal::NameTaken:
        return QCoreApplication::translate("CEditRefusal", "已有名为“%1”的武将：城池的太守、军师和君主以姓名找到武将，同名的只会找到第一个。").arg(strName);
    case EEditRefusal::NameTooLong:
        // The arguments go in by number: the name as %1, its size in Big5 as %2 and the limit as
        // %3. A translation may reorder them but must keep the numbers.
        return QCoreApplication::translate("CEditRefusal", "武将姓名“%1”在 Big5 中占 %2 字节：游戏只读回 %3 字节。")
            .arg(strName)
            .arg(nBytes)
            .arg(EditNameLimit<CGeneral>());
    case EEditRefusal::NameOfLord:
        return QCoreApplication::translate("CEditRefusal", "“%1”是另一位君主的名字：游戏读回时，会把这个名字的武将当作那位君主自己的武将。").arg(strName);
    default:
        return {};
    }
}

QString CityMessage(EEditRefusal reason, const QString& strName, std::size_t nBytes)
{
    switch (reason)
    {
    case EEditRefusal::EmptyName:
        return QCoreApplication::translate("CEditRefusal", "城池名称不能为空：道路、武将和城池的君主以名称找到城池。");
    case EEditRefusal::NameHoldsSpace:
        return QCoreApplication::translate("CEditRefusal", "城池名称“%1”含有空格：武将的 POS 以空格分隔城池名称，名称中不能有空格。").arg(strName);
    case EEditRefusal::NameTooLong:
        // The limit in %3 follows EditNameLimit, but the count of 8 characters is part of the
        // text: a change of the limit needs the text and its translations changed too.
        return QCoreApplication::translate("CEditRefusal", "城池名称“%1”在 Big5 中占 %2 字节：游戏只读回 %3 字节（8 个汉字）。")
            .arg(strName)
            .arg(nBytes)
            .arg(EditNameLimit<CCity>());
    case EEditRefusal::NameTaken:
        return QCoreApplication::translate("CEditRefusal", "已有名为“%1”的城池：道路和武将以名称找到城池，名称不能重复。").arg(strName);
    default:
        return {};
    }
}

QString LordMessage(EEditRefusal reason, const QString& strName, std::size_t nBytes)
{
    switch (reason)
    {
    case EEditRefusal::EmptyName:
        return QCoreApplication::translate("CEditRefusal", "这名武将没有姓名，不能成为君主：游戏以姓名找到君主和他自己的武将。");
    case EEditRefusal::NameTaken:
        return QCoreApplication::translate("CEditRefusal", "已有名为“%1”的君主：游戏以姓名找到君主，同名的只会找到第一个。").arg(strName);
    case EEditRefusal::NameTooLong:
        return QCoreApplication::translate("CEditRefusal", "君主名字“%1”在 Big5 中占 %2 字节：游戏只读回 %3 字节。")
            .arg(strName)
            .arg(nBytes)
            .arg(EditNameLimit<CKing>());
    // The same clash as NameOfLord in GeneralMessage, met from the other side: there a general
    // takes a lord's name, here a lord takes a general's.
    case EEditRefusal::NameOfGeneral:
        return QCoreApplication::translate("CEditRefusal", "已有另一名武将名为“%1”：游戏以名字找到君主自己的武将，读回时会把那名武将当作这位君主自己的武将。").arg(strName);
    default:
        return {};
    }
}
} // namespace

QString NameRefusalMessage(EEditRefusal reason, ENameKind kind, const QString& strName, std::size_t nBytes,
                           const QString& strDetail)
{
    QString strMessage;
    switch (kind)
    {
    case ENameKind::General:
        strMessage = GeneralMessage(reason, strName, nBytes);
        break;
    case ENameKind::City:
        strMessage = CityMessage(reason, strName, nBytes);
        break;
    case ENameKind::Lord:
        strMessage = LordMessage(reason, strName, nBytes);
        break;
    }
    // For example, NotBig5 for a city: CityMessage returns an empty text, so the general wording
    // is used with the name as its value and strDetail as the characters. The label is empty, as a
    // name comes without one.
    return strMessage.isEmpty() ? ValueRefusalMessage(reason, QString(), strName, strDetail) : strMessage;
}

QString ValueRefusalMessage(EEditRefusal reason, const QString& strLabel, const QString& strValue,
                            const QString& strDetail)
{
    switch (reason)
    {
    case EEditRefusal::None:
        return {};
    case EEditRefusal::NotBig5:
        // Both texts go in with one arg call, so a "%2" typed in the value is shown as typed and
        // not replaced by strDetail.
        return QCoreApplication::translate("CEditRefusal", "“%1”中的“%2”无法以游戏的 Big5 编码保存，请改用别的字。").arg(strValue, strDetail);
    case EEditRefusal::ControlCharacter:
        return QCoreApplication::translate("CEditRefusal", "“%1”含有换行或空字符：游戏读到那里就结束这一行。").arg(strValue);
    case EEditRefusal::EndsInSpace:
        return QCoreApplication::translate("CEditRefusal", "“%1”以空白结尾：游戏读回时会去掉它。").arg(strValue);
    case EEditRefusal::NotNumber:
        // The same words as in DDX_Text, but under another translation context, so each needs its
        // own translation.
        return QCoreApplication::translate("CEditRefusal", "请键入一个整数。");
    case EEditRefusal::LineTooLong:
        return QCoreApplication::translate("CEditRefusal", "“%1”太长：游戏一行只读 %2 个字节，其余的会当作另一行读。").arg(strLabel).arg(INI_MAX_LINE - 1);
    case EEditRefusal::TooManyItems:
        return QCoreApplication::translate("CEditRefusal", "%1最多 %2 项：游戏只读这么多。").arg(strLabel, strDetail);
    case EEditRefusal::PathTooLong:
        return QCoreApplication::translate("CEditRefusal", "道路太长：游戏读不回这么长的道路。");
    case EEditRefusal::NeedsCity:
        return QCoreApplication::translate("CEditRefusal", "在野的武将要有所在的城池：游戏在那座城池里找到他。");
    case EEditRefusal::LordsOwnGeneral:
        return QCoreApplication::translate("CEditRefusal", "君主自己的武将为他效力：他的君主和状态不能改。");
    case EEditRefusal::NotTheCitysLord:
        return QCoreApplication::translate("CEditRefusal", "在城池中登用的武将为这座城池的君主效力：请选这座城池的君主，或“（无）”。");
    // Also reached by a name reason that the kind has no wording for, such as NameHoldsSpace for a
    // general.
    default:
        return QCoreApplication::translate("CEditRefusal", "“%1”无法保存。").arg(strValue);
    }
}

QString NamesakeQuestion(const QString& strName)
{
    // The 0 stands for a byte count that the NameTaken text does not use.
    return GeneralMessage(EEditRefusal::NameTaken, strName, 0) + u'\n' + QCoreApplication::translate("CEditRefusal", "仍然使用这个姓名吗？");
}
