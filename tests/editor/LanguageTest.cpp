/*
 * Checks the editor's texts in simplified Chinese, traditional Chinese and English, both for
 * wording and for room on the screen. The fixture sets up a data folder for each test and loads
 * simplified Chinese again afterwards, because the loaded language is shared by the whole process.
 * The tests that switch language load the translations first and then build the dialogs, whose
 * visible texts are compared with a table or measured against their widgets' widths. Another test
 * triggers the language menu and reads the stored choice back.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include "CityPropertyDlg.h"
#include "General.h"
#include "GeneralProperty.h"
#include "DataFolder.h"
#include "Global.h"
#include "MainFrm.h"
#include "Resource.h"
#include "RutmarkView.h"
#include "ScenarioCheck.h"
#include "Text.h"
#include "Translations.h"

namespace
{
// The editor in each of its languages, put back in simplified Chinese, the language
// of the other tests, afterwards.
class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.WriteFixture();
        LoadCityIcons();
    }
    // gtest runs this even when an ASSERT has left the test body early, so a failure halfway
    // through the languages doesn't carry over into the next test.
    void TearDown() override { LoadTranslations(ELanguage::Simplified); }

    CDataFolder m_folder;
};

QStringList MenuTitles(const QMenuBar* pBar)
{
    QStringList titles;
    for (const QAction* pAction : pBar->actions())
        titles << pAction->text();
    return titles;
}

QStringList GroupTitles(const QWidget& dialog)
{
    QStringList titles;
    // findChildren also descends into nested widgets, and the result is compared as a list, so an
    // extra group box or a changed order fails the test too.
    for (const QGroupBox* pBox : dialog.findChildren<QGroupBox*>())
        titles << pBox->title();
    return titles;
}
} // namespace

TEST_F(LanguageTest, MenusDialogsProblemsAndQtsOwnTextsSpeakTheLanguage)
{
    const struct
    {
        ELanguage language;
        // The titles stand in menu bar order. The fifth is the same as the first in each language.
        QStringList arrMenus;
        const char* pszLanguageMenu;
        const char* pszCaption;
        QStringList arrGroups;
        const char* pszSave;
        const char* pszPopulation; // the label, which is also its edit's accessible name
        const char* pszQtOk;       // Qt's own standard button
        const char* pszProblem;
        // The words can't be converted character by character: 列 is the column in simplified
        // Chinese but the row in traditional Chinese, where the column is 欄.
        const char* pszPaste; // rows and columns as the language counts them
    } CASES[] = {
        {ELanguage::Simplified,
         {"文件(&F)", "编辑(&E)", "查看(&V)", "帮助(&H)", "文件(&F)"},
         "语言(&L)",
         "城池属性设置",
         {"城池基本属性", "城池高级属性", "城池武将设置"},
         "保存",
         "人口：",
         "确定",
         "MAJOR“b”不是任何武将的名字",
         "粘贴被拒绝：第 %1 行第 %2 列：%3"},
        {ELanguage::Traditional,
         {"檔案(&F)", "編輯(&E)", "檢視(&V)", "幫助(&H)", "檔案(&F)"},
         "語言(&L)",
         "城池屬性設定",
         {"城池基本屬性", "城池高階屬性", "城池武將設定"},
         "儲存",
         "人口：",
         "確定",
         "MAJOR“b”不是任何武將的名字",
         "貼上被拒絕：第 %1 列第 %2 欄：%3"},
        {ELanguage::English,
         {"&File", "&Edit", "&View", "&Help", "&File"},
         "&Language",
         "City Properties",
         {"Basic", "Rule", "Generals"},
         "Save",
         "People:",
         "OK",
         "MAJOR \"b\" names no general",
         "Paste refused: row %1, column %2: %3"},
    };
    for (const auto& c : CASES)
    {
        const int nLanguage = static_cast<int>(c.language);
        // Loaded before the frame and the dialog are constructed, so texts set during construction
        // already come from this language. Both windows are new in each round.
        LoadTranslations(c.language);
        CMainFrame frame;
        frame.GetView()->OnInitialUpdate();
        EXPECT_EQ(MenuTitles(frame.menuBar()), c.arrMenus) << nLanguage;
        // Index 2 is the view menu, the third title in arrMenus. The language submenu has to stay
        // its last entry for back() to find it.
        const QList<QAction*> arrView = frame.menuBar()->actions()[2]->menu()->actions();
        EXPECT_EQ(arrView.back()->text(), QString::fromUtf8(c.pszLanguageMenu)) << nLanguage;

        CCityPropertyDlg dlg;
        dlg.m_pCity = g_Cities.front().get();
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.pszCaption)) << nLanguage;
        EXPECT_EQ(GroupTitles(dlg), c.arrGroups) << nLanguage;
        EXPECT_EQ(dlg.Item<QPushButton>(IDOK)->text(), QString::fromUtf8(c.pszSave)) << nLanguage;
        EXPECT_EQ(dlg.GetDlgItem(CCityPropertyDlg::IDC_POPULATION)->accessibleName(), QString::fromUtf8(c.pszPopulation))
            << nLanguage;
        dlg.reject();

        // The context belongs to Qt's own catalogue, so this shows that Qt's translations are
        // switched as well. For English the source text itself is enough, since translate()
        // returns it when it finds no translation.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QString::fromUtf8(c.pszQtOk)) << nLanguage;
        // Only the two arguments, MAJOR and b, turn up in the expected text; the file name and the
        // 8 don't.
        const CProblem problem{"Times1.ini", 8, EProblem::UnknownName, EMessage::UnknownGeneral, {"MAJOR", "b"}};
        EXPECT_EQ(problem.Text(), c.pszProblem) << nLanguage;
        // The simplified text is the lookup key and must match the translation source exactly. The
        // placeholders stay unfilled here.
        EXPECT_EQ(QCoreApplication::translate("CGeneralsTable", "粘贴被拒绝：第 %1 行第 %2 列：%3"),
                  QString::fromUtf8(c.pszPaste))
            << nLanguage;
    }
}

// 查看 > 语言 keeps the choice for the next start, which takes it over the system's.
TEST_F(LanguageTest, TheLanguageMenuKeepsTheChoiceForTheNextStart)
{
    CMainFrame frame;
    // The system entry comes last, so the stored choice is empty when the test ends; another order
    // would leave a language code behind.
    const struct
    {
        int nId;
        const char* pszChoice;
    } CHOICES[] = {
        {ID_VIEW_LANGUAGE_ENGLISH, "en"},
        {ID_VIEW_LANGUAGE_TRADITIONAL, "zh_TW"},
        {ID_VIEW_LANGUAGE_SIMPLIFIED, "zh_CN"},
        {ID_VIEW_LANGUAGE_SYSTEM, ""},
    };
    for (const auto& choice : CHOICES)
    {
        frame.FindAction(choice.nId)->trigger();
        EXPECT_EQ(CMainFrame::LanguageChoice(), QString::fromLatin1(choice.pszChoice));
        EXPECT_TRUE(frame.FindAction(choice.nId)->isChecked());
    }
    EXPECT_EQ(LanguageOfChoice(QStringLiteral("en")), ELanguage::English);
    EXPECT_EQ(LanguageOfChoice(QStringLiteral("zh_TW")), ELanguage::Traditional);
    // An empty choice falls back to the user's language, which depends on the machine, so no fixed
    // language is expected here.
    EXPECT_EQ(LanguageOfChoice(QString()), UserLanguage());
    // Still the language of this run.
    EXPECT_EQ(frame.FindAction(ID_VIEW_ZOOM_FIT)->text(), QStringLiteral("适合窗口"));
}

namespace
{
// The width a control needs to show its whole text on one line, or 0 for a control
// without one.
int NeededWidth(const QWidget* pWidget)
{
    const QFontMetrics metrics = pWidget->fontMetrics();
    // With TextShowMnemonic the ampersand takes no width: "&Save" measures like "Save".
    auto textWidth = [&](const QString& strText) { return metrics.size(Qt::TextShowMnemonic, strText).width(); };
    if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget))
        return pLabel->text().isEmpty() ? 0 : textWidth(pLabel->text());
    if (qobject_cast<const QRadioButton*>(pWidget) || qobject_cast<const QCheckBox*>(pWidget))
    {
        const auto* pButton = static_cast<const QAbstractButton*>(pWidget);
        const QStyle* pStyle = pWidget->style();
        // Indicator, gap and text stand side by side: 13 + 6 + 40 pixels would need 59.
        return pButton->text().isEmpty() ? 0
                                         : pStyle->pixelMetric(QStyle::PM_IndicatorWidth) +
                                               pStyle->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) +
                                               textWidth(pButton->text());
    }
    if (const auto* pButton = qobject_cast<const QPushButton*>(pWidget))
        return textWidth(pButton->text()) + 2 * pWidget->style()->pixelMetric(QStyle::PM_ButtonMargin);
    if (const auto* pBox = qobject_cast<const QGroupBox*>(pWidget))
        return textWidth(pBox->title()) + 16;
    // Other widgets, such as edits, need 0 and therefore pass at any width.
    return 0;
}
} // namespace

// Every control of the dialog that has a text shows it whole.
void ExpectTextsFit(const QWidget& dlg, const char* pszLanguage)
{
    for (const QWidget* pWidget : dlg.findChildren<QWidget*>())
    {
        // Children count as visible only once the dialog is shown, so a call before show() would
        // check nothing.
        if (pWidget->isVisible())
            EXPECT_LE(NeededWidth(pWidget), pWidget->width())
                << pszLanguage << ": " << dlg.windowTitle().toStdString() << ": " << pWidget->metaObject()->className()
                << " " << pWidget->accessibleName().toStdString() << " "
                << (qobject_cast<const QAbstractButton*>(pWidget) ? static_cast<const QAbstractButton*>(pWidget)->text().toStdString() : std::string());
    }
}

// In every language the city and general dialogs show each of their texts whole.
// With RUTMARK_SCREENSHOTS naming a folder, the city dialog's picture in each language
// goes there.
TEST_F(LanguageTest, TheCityDialogFitsItsTextsInEveryLanguage)
{
    const std::pair<ELanguage, const char*> LANGUAGES[] = {
        {ELanguage::Simplified, "zh_CN"}, {ELanguage::Traditional, "zh_TW"}, {ELanguage::English, "en"}};
    CMainFrame frame;
    frame.GetView()->OnInitialUpdate();
    auto pGeneral = std::make_unique<CGeneral>();
    StoreName(pGeneral->m_szName, "G");
    // Ownership moves to g_Generals and pGeneral is null from here on, which is why the loop
    // reaches the general through back().
    g_Generals.push_back(std::move(pGeneral));
    for (const auto& [language, pszName] : LANGUAGES)
    {
        LoadTranslations(language);
        CCityPropertyDlg dlg;
        dlg.m_pCity = g_Cities.front().get();
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        ExpectTextsFit(dlg, pszName);
        const QByteArray folder = qgetenv("RUTMARK_SCREENSHOTS");
        // An unset variable gives an empty array and no picture. The folder must already exist, as
        // save() doesn't create it; English goes to city-en.png.
        if (!folder.isEmpty())
            dlg.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("city-%1.png").arg(pszName)));
        dlg.reject();

        CGeneralProperty general;
        general.m_pGeneral = g_Generals.back().get();
        general.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&general));
        ExpectTextsFit(general, pszName);
        general.reject();
    }
}
