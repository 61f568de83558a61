#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DataFolder.h"
#include "Global.h"
#include "ImageUtil.h"
#include "MainFrm.h"
#include "Resource.h"
#include "RutmarkView.h"

namespace
{
const QString ORGANISATION = QStringLiteral("Local AppWizard-Generated Applications");

// Starts of the editor on a map as large as the sample's, 1280 x 960, each with the
// settings the runs before it left.
class PlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings(ORGANISATION, QStringLiteral("Rutmark")).clear();
        m_folder.WriteFixture();
        m_folder.WriteBitmap("chinamap.bmp", SolidImage(1280, 960, MAP_GREY));
        LoadCityIcons();
    }

    // A frame as the program opens it, within rcAvailable.
    std::unique_ptr<CMainFrame> Start(const QRect& rcAvailable)
    {
        auto pFrame = std::make_unique<CMainFrame>();
        pFrame->GetView()->OnInitialUpdate();
        pFrame->RestoreWindowPlacement(rcAvailable);
        pFrame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pFrame.get()));
        return pFrame;
    }

    // Where a child widget lies on the screen.
    static QRect OnScreen(const QWidget* pWidget)
    {
        return QRect(pWidget->mapToGlobal(QPoint(0, 0)), pWidget->size());
    }

    CDataFolder m_folder;
};
} // namespace

TEST_F(PlacementTest, FirstStartFitsTheAvailableArea)
{
    // Screens of 1280 x 720, 1366 x 768 and 1600 x 1200 less a panel.
    const QRect AREAS[] = {{0, 32, 1280, 688}, {0, 0, 1366, 736}, {0, 0, 1600, 1170}};
    for (const QRect& rcArea : AREAS)
    {
        QSettings(ORGANISATION, QStringLiteral("Rutmark")).clear();
        auto pFrame = Start(rcArea);
        const CRutmarkView* pView = pFrame->GetView();
        EXPECT_TRUE(rcArea.contains(pFrame->frameGeometry())) << rcArea.height();
        // What the user must reach: the position and selection pane, and the scroll bars.
        EXPECT_TRUE(rcArea.contains(OnScreen(pFrame->statusBar()))) << rcArea.height();
        const QScrollBar* pHorizontal = pView->horizontalScrollBar();
        if (pHorizontal->isVisible())
        {
            EXPECT_TRUE(rcArea.contains(OnScreen(pHorizontal))) << rcArea.height();
        }
        if (rcArea.height() > 1000)
        {
            // Room for the whole map: all of it shows, and nothing scrolls.
            EXPECT_EQ(pView->viewport()->size(), QSize(1280, 960));
            EXPECT_EQ(pHorizontal->maximum(), 0);
            EXPECT_EQ(pView->verticalScrollBar()->maximum(), 0);
        }
        else
        {
            // No room to spare: the window takes what there is, bar a title bar's worth,
            // and the map shows as wide as it is where the screen is wide enough.
            EXPECT_GT(pFrame->height(), rcArea.height() - 80);
            EXPECT_EQ(pView->viewport()->width() == 1280, rcArea.width() > 1300) << rcArea.width();
            EXPECT_EQ(pHorizontal->maximum() == 0, rcArea.width() > 1300) << rcArea.width();
        }
        pFrame->close();
    }
}

TEST_F(PlacementTest, SizeAndPlaceComeBackAtTheNextStart)
{
    const QRect rcArea(0, 0, 1600, 1170);
    {
        auto pFrame = Start(rcArea);
        pFrame->setGeometry(150, 100, 700, 500);
        pFrame->FindAction(ID_VIEW_TOOLBAR)->trigger();
        ASSERT_FALSE(pFrame->m_pToolBar->isVisible());
        pFrame->close();
    }
#ifndef _WIN32 // Windows keeps them in the registry
    const char* pszConfig = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(pszConfig, nullptr);
    EXPECT_TRUE(std::filesystem::exists(std::string(pszConfig) + "/Local AppWizard-Generated Applications/Rutmark.conf"));
#endif

    auto pFrame = Start(rcArea);
    EXPECT_EQ(pFrame->geometry(), QRect(150, 100, 700, 500));
    // Hiding a bar lasts only for its run.
    EXPECT_TRUE(pFrame->m_pToolBar->isVisible());
    EXPECT_TRUE(pFrame->FindAction(ID_VIEW_TOOLBAR)->isChecked());
    pFrame->close();

    // On a smaller screen the same window is pulled in and cut down to fit.
    const QRect rcSmall(0, 0, 800, 400);
    pFrame = Start(rcSmall);
    EXPECT_TRUE(rcSmall.contains(pFrame->frameGeometry()));
    EXPECT_EQ(pFrame->frameGeometry().height(), 400);
    EXPECT_EQ(pFrame->width(), 700);
    pFrame->close();
}

TEST_F(PlacementTest, DamagedSettingsOpenAsTheFirstTime)
{
    const QRect rcArea(0, 0, 1366, 736);
    const QSize sizeFirst = Start(rcArea)->size();
    const struct
    {
        QVariant window, frame;
        bool bFirstTime;
    } CASES[] = {
        {QStringLiteral("nonsense"), QStringLiteral("nonsense"), true},
        {QRect(10, 10, 0, 0), QRect(10, 10, 0, 0), true},
        {QRect(10, 10, 300, 200), QRect(20, 20, 100, 100), true}, // a frame smaller than its window
        {QRect(-100000, 50000, 1000000, 900000), QRect(-100010, 49970, 1000020, 900040), false},
    };
    for (const auto& c : CASES)
    {
        {
            QSettings settings(ORGANISATION, QStringLiteral("Rutmark"));
            settings.setValue(QStringLiteral("MainFrame/Window"), c.window);
            settings.setValue(QStringLiteral("MainFrame/Frame"), c.frame);
        }
        auto pFrame = Start(rcArea);
        EXPECT_TRUE(rcArea.contains(pFrame->frameGeometry())) << c.window.toString().toStdString();
        EXPECT_EQ(pFrame->size() == sizeFirst, c.bFirstTime) << c.window.toString().toStdString();
        pFrame->close();
    }
}
