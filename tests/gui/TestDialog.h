/*
 * Gives the GUI tests one ready dialog whose controls are tied to plain public fields.
 * TestTemplate lists the controls, CTestDlg hands that list to CDialog, and DoDataExchange pairs
 * each field with a control through its ID, so the IDs must agree in both places. A test sets or
 * reads the fields and looks up the controls by the same constants.
 */
#pragma once

#include <QApplication>
#include <QTest>

#include "DataExchange.h"
#include "Dialog.h"

// A small dialog of every kind of control the layer builds, with an exchange that
// reads the check box, the count, the name, the two radio groups and the last
// number in that order.
constexpr int IDC_COUNT = 100;
constexpr int IDC_NAME = 101;
constexpr int IDC_FLAG = 102;
constexpr int IDC_FIRST_RADIO = 103;
constexpr int IDC_SECOND_RADIO = 104;
constexpr int IDC_BARE_RADIO = 105;
constexpr int IDC_LAST = 106;
constexpr int IDC_LIST = 107;
constexpr int IDC_BUTTON = 108;
constexpr int IDC_REPORT = 109;
constexpr int IDC_PICTURE = 110;

// Only IDC_BUTTON takes buttonKind; the rest of the layout is fixed. DLG_GROUP starts a radio
// group: the first and second radio share one, and the bare radio begins another, so dropping its
// flag would merge the two.
inline DLGTEMPLATE TestTemplate(DlgItemKind buttonKind = DlgItemKind::PushButton)
{
    return {QStringLiteral("测试"),
            200,
            150,
            QStringLiteral("宋体"),
            9,
            {
                {IDC_STATIC, DlgItemKind::GroupBox, QStringLiteral("组"), 2, 2, 196, 60},
                {IDC_STATIC, DlgItemKind::Label, QStringLiteral("数量:"), 7, 12, 30, 8},
                {IDC_COUNT, DlgItemKind::Edit, QString(), 40, 10, 40, 12},
                {IDC_STATIC, DlgItemKind::Label, QStringLiteral("名称:"), 7, 27, 30, 8},
                {IDC_NAME, DlgItemKind::DisabledEdit, QString(), 40, 25, 60, 12},
                {IDC_FLAG, DlgItemKind::CheckBox, QStringLiteral("标记"), 110, 10, 40, 10},
                {IDC_FIRST_RADIO, DlgItemKind::RadioButton, QStringLiteral("一"), 110, 25, 30, 10, DLG_GROUP},
                {IDC_SECOND_RADIO, DlgItemKind::RadioButton, QStringLiteral("二"), 145, 25, 30, 10},
                {IDC_BARE_RADIO, DlgItemKind::RadioButton, QString(), 110, 40, 10, 10, DLG_GROUP,
                 QStringLiteral("第二组")},
                {IDC_STATIC, DlgItemKind::Label, QStringLiteral("最后:"), 7, 42, 30, 8},
                {IDC_LAST, DlgItemKind::Edit, QString(), 40, 40, 40, 12},
                {IDC_LIST, DlgItemKind::DropList, QString(), 7, 66, 80, 50, 0, QStringLiteral("列表")},
                {IDC_BUTTON, buttonKind, QStringLiteral("按钮"), 100, 66, 50, 14},
                {IDC_REPORT, DlgItemKind::ListView, QString(), 7, 84, 100, 60, 0, QStringLiteral("报表")},
                {IDC_PICTURE, DlgItemKind::Picture, QString(), 120, 90, 20, 20, 0, QStringLiteral("图片")},
            }};
}

class CTestDlg : public CDialog
{
public:
    explicit CTestDlg(DlgItemKind buttonKind = DlgItemKind::PushButton) : CDialog(TestTemplate(buttonKind)) {}

    // The order differs from the template, which lists the check box after the count and the name.
    // Tests that rely on what is exchanged first depend on the order here.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Check(pDX, IDC_FLAG, m_nFlag);
        DDX_Text(pDX, IDC_COUNT, m_nCount);
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Radio(pDX, IDC_FIRST_RADIO, m_nRadio);
        DDX_Radio(pDX, IDC_BARE_RADIO, m_nBareRadio);
        DDX_Text(pDX, IDC_LAST, m_nLast);
    }

    // Shows the dialog as the active window, so that focus can be tested.
    void ShowActive()
    {
        // show() returns at once and activation arrives through events, so the method waits for it
        // before the caller looks at focus.
        show();
        QApplication::setActiveWindow(this);
        (void)QTest::qWaitForWindowActive(this);
    }

    int m_nFlag = 0;
    int m_nCount = 0;
    QString m_strName;
    // -1 is no button's index, while 0 would name the first button of the group.
    int m_nRadio = -1;
    int m_nBareRadio = -1;
    int m_nLast = 0;
};
