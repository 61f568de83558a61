/*
 * Checks a typed name against Big5 and, when characters are lacking, offers a traditional form
 * instead; a refusal returns the focus to the edit with its text selected.
 */
#include "Big5Name.h"

#include <QCoreApplication>
#include <QLineEdit>

#include "GbkText.h"
#include "MessageBox.h"
#include "Traditional.h"

bool RefuseName(QLineEdit* pEdit, const QString& strMessage)
{
    MessageBox(pEdit->window(), strMessage);
    pEdit->setFocus(Qt::OtherFocusReason);
    pEdit->selectAll();
    return false;
}

bool AcceptBig5Name(QLineEdit* pEdit, QString& strText)
{
    const QString strLacking = CharactersBig5Lacks(strText);
    if (strLacking.isEmpty())
        return true;
    for (const QString& strForm : TraditionalForms(strText))
    {
        // Only the first form that Big5 holds whole is offered; declining it refuses the name
        // without trying later forms.
        if (!CharactersBig5Lacks(strForm).isEmpty())
            continue;
        const QString strQuestion =
            QCoreApplication::translate("CBig5Name", "“%1”中的“%2”无法以游戏的 Big5 编码保存。\n改用繁体“%3”吗？").arg(strText, strLacking, strForm);
        if (MessageBox(pEdit->window(), strQuestion, APP_TITLE, MB_YESNO) != IDYES)
        {
            pEdit->setFocus(Qt::OtherFocusReason);
            pEdit->selectAll();
            return false;
        }
        // The caller's string and the edit change together, so both hold the accepted form.
        strText = strForm;
        pEdit->setText(strForm);
        return true;
    }
    return RefuseName(pEdit, QCoreApplication::translate("CBig5Name", "“%1”中的“%2”无法以游戏的 Big5 编码保存，请改用别的字。").arg(strText, strLacking));
}
