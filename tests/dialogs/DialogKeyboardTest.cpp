#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CityPropertyDlg.h"
#include "ComboBox.h"
#include "GbkText.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "NewGeneralDlg.h"
#include "NewKingDlg.h"
#include "TestSupport.h"

namespace
{
// Long catalogs and registries, so that every drop list has more entries than
// its open height shows.
class DialogKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 1; i <= 60; ++i)
        {
            const std::string strName = "N" + std::to_string(i);
            AddKing(strName.c_str());
            auto pMagic = std::make_unique<CMagic>();
            pMagic->m_strName = strName;
            pMagic->m_nSequence = i;
            g_Magics.push_back(std::move(pMagic));
            auto pWise = std::make_unique<CWise>();
            pWise->m_strName = strName;
            pWise->m_nSequence = i;
            g_WiseSkills.push_back(std::move(pWise));
            for (int nType : {ITEM_WEAPON, ITEM_HORSE, ITEM_THING})
            {
                auto pItem = std::make_unique<CItem>();
                pItem->m_strName = strName;
                pItem->m_nType = nType;
                g_Items.push_back(std::move(pItem));
            }
        }
        m_pCity = AddCity("A", 100, 100, 1000);
        m_pCity->m_pKing = g_Kings[0].get();
        for (int i = 0; i < 12; ++i)
        {
            CGeneral* pGeneral = AddGeneral(("G" + std::to_string(i)).c_str(), m_pCity, STATUS_ENLISTED);
            pGeneral->m_pLoyalKing = g_Kings[0].get();
            pGeneral->m_strUseForce = "\xA4\x4D"; // 刀
        }
        for (int i = 0; i < 60; ++i)
            AddGeneral(("F" + std::to_string(i)).c_str());
        m_pCity->CollectGenerals();
    }

    // Each dialog in turn, shown and active as a modal run would show it.
    void ForEachDialog(const std::function<void(const char*, CDialog&)>& fn)
    {
        for (int i = 0; i < 4; ++i)
        {
            std::unique_ptr<CDialog> pDlg;
            const char* pszName = "";
            if (i == 0)
            {
                auto pCity = std::make_unique<CCityPropertyDlg>();
                pCity->m_pCity = m_pCity;
                pDlg = std::move(pCity);
                pszName = "city";
            }
            else if (i == 1)
            {
                auto pGeneral = std::make_unique<CGeneralProperty>();
                pGeneral->m_pGeneral = g_Generals[1].get();
                pDlg = std::move(pGeneral);
                pszName = "general";
            }
            else if (i == 2)
            {
                pDlg = std::make_unique<CNewGeneralDlg>();
                pszName = "new general";
            }
            else
            {
                pDlg = std::make_unique<CNewKingDlg>();
                pszName = "new lord";
            }
            pDlg->show();
            QApplication::setActiveWindow(pDlg.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(pDlg.get())) << pszName;
            fn(pszName, *pDlg);
        }
    }

    CTempFolder m_folder;
    CCity* m_pCity = nullptr;
};

// The controls that the keyboard must reach: every visible, enabled control that
// takes the focus, in the order the dialog's table gives them.
std::vector<QWidget*> Reachable(const CDialog& dlg)
{
    std::vector<QWidget*> controls;
    for (QWidget* pWidget : dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        if (pWidget->objectName() != QStringLiteral("-1") && pWidget->isVisible() && pWidget->isEnabled() &&
            (pWidget->focusPolicy() & Qt::TabFocus))
            controls.push_back(pWidget);
    }
    return controls;
}

// The widgets that Tab (or Shift+Tab) gives the focus to, from the focus widget on,
// until it comes back to where it started.
std::vector<QWidget*> Walk(QWidget* pStart, Qt::KeyboardModifiers modifiers)
{
    std::vector<QWidget*> walk;
    pStart->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 400; ++i)
    {
        QWidget* pFocus = QApplication::focusWidget();
        if (!pFocus)
            break;
        // A drop list's focus may sit on its edit or view: the control is the child of the dialog.
        while (pFocus->parentWidget() && !dynamic_cast<CDialog*>(pFocus->parentWidget()))
            pFocus = pFocus->parentWidget();
        if (i > 0 && pFocus == pStart)
            break;
        walk.push_back(pFocus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    }
    return walk;
}

// The ids in order. The radio buttons of a group are one stop, where Tab first
// enters the group, as in Windows: the arrow keys move within it.
std::string Ids(const std::vector<QWidget*>& widgets)
{
    std::string strIds;
    std::set<const QButtonGroup*> groups;
    for (const QWidget* pWidget : widgets)
    {
        const auto* pRadio = qobject_cast<const QRadioButton*>(pWidget);
        if (!pRadio || !pRadio->group())
            strIds += pWidget->objectName().toStdString() + " ";
        else if (groups.insert(pRadio->group()).second)
            strIds += "radios" + pRadio->group()->buttons().front()->objectName().toStdString() + " ";
    }
    return strIds;
}
} // namespace

// Tab goes through every control once, in the order of the dialog's table, and
// Shift+Tab goes back the same way; no control keeps the focus to itself.
TEST_F(DialogKeyboardTest, TabAndShiftTabReachEveryControlInTableOrder)
{
    ForEachDialog([](const char* pszName, CDialog& dlg) {
        const std::vector<QWidget*> controls = Reachable(dlg);
        ASSERT_GT(controls.size(), 3u) << pszName;
        const std::vector<QWidget*> forward = Walk(controls.front(), Qt::NoModifier);
        EXPECT_EQ(Ids(forward), Ids(controls)) << pszName;
        std::vector<QWidget*> backward = Walk(controls.front(), Qt::ShiftModifier);
        if (!backward.empty())
            std::reverse(backward.begin() + 1, backward.end());
        EXPECT_EQ(Ids(backward), Ids(controls)) << pszName;
    });
}

// A drop list opens below its box, as high as its control table asks, whatever
// the number of its entries; the long catalogs of the general dialog show more.
TEST_F(DialogKeyboardTest, DropListsOpenAtTheHeightOfTheirTables)
{
    int nDropLists = 0;
    ForEachDialog([&nDropLists](const char* pszName, CDialog& dlg) {
        for (CComboBox* pBox : dlg.findChildren<CComboBox*>())
        {
            if (pBox->isEditable() || !pBox->isVisible())
                continue;
            ++nDropLists;
            const bool bGeneral = std::string(pszName) == "general";
            const int nId = pBox->objectName().toInt();
            // The general's city, lord and status: lists of the scenario's records.
            if (bGeneral && nId >= CGeneralProperty::IDC_CITY && nId <= CGeneralProperty::IDC_STATUS)
                continue;
            // Every list here has more entries than fit.
            ASSERT_GT(pBox->GetCount(), 10) << pszName << " " << pBox->objectName().toStdString();
            // The tables give the height with the list open, in dialog units.
            const int nOpen = nId >= 1006 && nId <= 1008 ? 52 : nId >= 1123 && nId <= 1125 ? 53 : nId == 1012 ? 66 : 54;
            const int nTable = dlg.Units().ToPixelsY(nOpen) - pBox->height();
            pBox->showPopup();
            QWidget* pPopup = pBox->view()->window();
            ASSERT_TRUE(pPopup->isVisible());
            const int nRow = pBox->view()->sizeHintForRow(0);
            // The general dialog's skill and item lists show at least 15 entries.
            if (bGeneral)
                EXPECT_GE(pPopup->height(), 15 * nRow) << pszName << " " << pBox->objectName().toStdString();
            else
            {
                EXPECT_LE(pPopup->height(), nTable + 2 * nRow) << pszName << " " << pBox->objectName().toStdString();
                EXPECT_GE(pPopup->height(), nTable - nRow) << pszName << " " << pBox->objectName().toStdString();
            }
            // Below the box, not over it.
            EXPECT_GE(pPopup->geometry().top(), pBox->mapToGlobal(QPoint(0, pBox->height())).y() - 1)
                << pszName << " " << pBox->objectName().toStdString();
            pBox->hidePopup();
        }
    });
    EXPECT_EQ(nDropLists, 28);
}
