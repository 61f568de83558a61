#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CityPropertyDlg.h"
#include "DataFolder.h"
#include "EditorCommands.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "ImageUtil.h"
#include "ModalRun.h"
#include "RutmarkView.h"
#include "UndoHistory.h"

namespace
{
class CommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteFixture();
        LoadCityIcons();
        m_view.resize(200, 150);
        m_view.OnInitialUpdate();
        // A view of its own, in no main window.
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    // The events of a left double click at a view pixel, as the window system sends them.
    void DoubleClick(QPoint pt)
    {
        const auto send = [this, pt](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, pt, m_view.viewport()->mapToGlobal(pt), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(m_view.viewport(), &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }

    CDataFolder m_folder;
    CRutmarkView m_view;
};
} // namespace

// The view opens no dialog itself: it says which city was double-clicked, and the
// commands open that city's dialog, its save one undo step.
TEST_F(CommandsTest, ADoubleClickedCityOpensItsDialogThroughTheCommands)
{
    std::vector<CCity*> arrDoubleClicked;
    QObject::connect(&m_view, &CRutmarkView::CityDoubleClicked,
                     [&arrDoubleClicked](CCity* pCity) { arrDoubleClicked.push_back(pCity); });
    const QWidget* pModal = nullptr;
    QTimer::singleShot(0, [&pModal] {
        if ((pModal = QApplication::activeModalWidget()))
            const_cast<QWidget*>(pModal)->close();
    });
    DoubleClick(QPoint(40, 60));
    QApplication::processEvents();
    EXPECT_EQ(arrDoubleClicked, std::vector<CCity*>{FindCity("A")});
    EXPECT_EQ(pModal, nullptr);
    // On the empty map there is no city to open.
    DoubleClick(QPoint(150, 120));
    EXPECT_EQ(arrDoubleClicked.size(), 1u);

    CEditorCommands commands(m_view.GetDocument(), &m_view);
    const CCity* pShown = nullptr;
    WhenModal<CCityPropertyDlg>([&pShown](CCityPropertyDlg& dlg) {
        pShown = dlg.m_pCity;
        dlg.Item<QLineEdit>(CCityPropertyDlg::IDC_POPULATION)->setText(QStringLiteral("40000"));
        QTest::mouseClick(dlg.Item<QPushButton>(IDOK), Qt::LeftButton);
    });
    DoubleClick(QPoint(110, 60));
    EXPECT_EQ(pShown, FindCity("B"));
    EXPECT_EQ(FindCity("B")->m_nPopulation, 40000);
    EXPECT_STREQ(g_UndoHistory.UndoName(), "城池属性设置");
}

// Where a record reference leads: a city shown alone in the middle of the view, a
// lord's first city, or the message that he has none; a general's dialog over his city.
TEST_F(CommandsTest, GoToShowsTheRecordOrSaysWhyNot)
{
    CEditorCommands commands(m_view.GetDocument(), &m_view);
    QSignalSpy messages(&commands, &CEditorCommands::Message);
    FindCity("A")->m_bSelected = 1;

    commands.GoTo(FindCity("D"));
    EXPECT_EQ(CRutmarkDoc::FindSelectedCity(), FindCity("D"));
    EXPECT_EQ(FindCity("A")->m_bSelected, 0);
    // D at (250, 60): as far to the middle as the map allows.
    EXPECT_EQ(m_view.horizontalScrollBar()->value(), m_view.horizontalScrollBar()->maximum());

    commands.GoTo(FindKing("LORD"));
    EXPECT_EQ(CRutmarkDoc::FindSelectedCity(), FindCity("A"));
    EXPECT_EQ(messages.count(), 0);

    auto pLandless = std::make_unique<CKing>();
    std::strcpy(pLandless->m_szName, "Wanderer");
    CKing* pKing = pLandless.get();
    g_Kings.push_back(std::move(pLandless));
    commands.GoTo(pKing);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("君主 Wanderer 没有城池"));
    EXPECT_EQ(CRutmarkDoc::FindSelectedCity(), FindCity("A"));

    auto pNew = std::make_unique<CGeneral>();
    std::strcpy(pNew->m_szName, "Zhou");
    pNew->m_pCity = FindCity("C");
    CGeneral* pGeneral = m_view.GetDocument()->AddGeneral(std::move(pNew));
    const CGeneral* pEdited = nullptr;
    WhenModal<CGeneralProperty>([&pEdited](CGeneralProperty& dlg) {
        pEdited = dlg.m_pGeneral;
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    commands.GoTo(pGeneral);
    EXPECT_EQ(pEdited, pGeneral);
    EXPECT_EQ(CRutmarkDoc::FindSelectedCity(), FindCity("C"));
}
