#include "EditorCommands.h"

#include <QTime>
#include <QTimer>

#include <algorithm>

#include "CityPropertyDlg.h"
#include "FindIndex.h"
#include "GbkText.h"
#include "GeneralProperty.h"
#include "Global.h"
#include "LordPropertyDlg.h"
#include "MessageBox.h"
#include "NewGeneralDlg.h"
#include "NewKingDlg.h"
#include "RutmarkDoc.h"
#include "RutmarkView.h"

CEditorCommands::CEditorCommands(CRutmarkDoc* pDocument, CRutmarkView* pView, QObject* pParent)
    : QObject(pParent), m_pDocument(pDocument), m_pView(pView)
{
    connect(m_pView, &CRutmarkView::CityDoubleClicked, this, [this](CCity* pCity) { EditCity(*pCity); });
}

void CEditorCommands::OnNewCity()
{
    // In path mode the left button drags path points, and would drag a selected
    // city along: the new city is selected in city mode only.
    const CCity* pCity = m_pDocument->NewCity(!m_pView->m_bShowPaths);
    const CRect& rc = pCity->m_rcIcon;
    m_pView->EnsureVisible(QRect(rc.left, rc.top, rc.Width(), rc.Height()));
    m_pView->UpdateStatusText();
}

void CEditorCommands::OnNewLord()
{
    // The dialog makes the lord itself.
    const CRutmarkDoc::CEdit edit(*m_pDocument, QT_TRANSLATE_NOOP("CUndoStep", "新建君主"));
    CNewKingDlg dlg(m_pView);
    dlg.DoModal();
}

void CEditorCommands::OnNewGeneral()
{
    const CRutmarkDoc::CEdit edit(*m_pDocument, QT_TRANSLATE_NOOP("CUndoStep", "新建武将"));
    CNewGeneralDlg dlg(m_pView);
    if (dlg.DoModal() == IDOK)
        m_pDocument->AddGeneral(dlg.TakeGeneral());
}

void CEditorCommands::OnDeleteSelection()
{
    if (m_pView->m_bShowPaths)
    {
        if (CPath* pPath = m_pDocument->FindSelectedPath())
        {
            if (pPath->m_nSelPoint == 0)
                m_pDocument->DeletePath(*pPath);
            else
                m_pDocument->DeletePathPoint(*pPath, pPath->m_nSelPoint);
        }
    }
    else if (CCity* pCity = m_pDocument->FindSelectedCity())
    {
        if (MessageBox(m_pView, DeleteCityQuestion(*pCity), APP_TITLE, MB_YESNO) == IDYES)
            m_pDocument->DeleteCity(*pCity);
    }
    m_pView->Repaint();
    m_pView->UpdateStatusText();
}

QString CEditorCommands::DeleteCityQuestion(const CCity& city)
{
    // What goes with the city is said before it goes.
    const auto nPaths = std::ranges::count_if(
        g_Paths, [&](const auto& pPath) { return pPath->m_pStart == &city || pPath->m_pEnd == &city; });
    const auto nGenerals =
        std::ranges::count_if(g_Generals, [&](const auto& pGeneral) { return pGeneral->m_pCity == &city; });
    QString strText = tr("删除 %1？").arg(NameToScreen(city.m_szName));
    QStringList parts;
    if (nPaths > 0)
        parts << tr("%1 条路径一并删除").arg(nPaths);
    if (nGenerals > 0)
        parts << tr("%1 名武将不再属于任何城池").arg(nGenerals);
    if (!parts.isEmpty())
        strText += tr("它的 %1。").arg(parts.join(tr("，")));
    return strText;
}

void CEditorCommands::OnFileSave()
{
    Save();
}

void CEditorCommands::Load()
{
    const CRutmarkDoc::CLoadResult result = m_pView->OnInitialUpdate();
    // Told once the window is up.
    QTimer::singleShot(0, this, [this, arrTexts = result.arrUnreadable] {
        for (const QString& strText : arrTexts)
            MessageBox(m_pView, strText, tr("错误"));
    });
}

bool CEditorCommands::Save()
{
    // Each question the save comes back with is asked; a yes saves with what the
    // user has agreed to so far.
    CRutmarkDoc::CSaveResult result = m_pDocument->SaveScenarioFile();
    while (result.question != CRutmarkDoc::ESaveQuestion::None)
    {
        if (MessageBox(m_pView, result.strQuestion, APP_TITLE, MB_YESNO) != IDYES)
        {
            if (result.question == CRutmarkDoc::ESaveQuestion::Losses)
                emit SaveHeldForLosses();
            return false;
        }
        result = m_pDocument->SaveScenarioFile(result.agreement);
    }
    if (!result.strError.isEmpty())
        MessageBox(m_pView, result.strError, tr("错误"));
    if (!result)
        return false;
    emit Message(
        tr("已保存 Times1.ini（%1）").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    return true;
}

bool CEditorCommands::Close()
{
    const CRutmarkDoc::CCloseResult result = m_pDocument->CloseScenarioFile();
    if (result || MessageBox(m_pView, result.strQuestion, APP_TITLE, MB_YESNO) != IDYES)
        return static_cast<bool>(result);
    return static_cast<bool>(m_pDocument->CloseScenarioFile(true));
}

void CEditorCommands::OnEditUndo()
{
    m_pDocument->Undo();
    m_pView->Repaint();
    m_pView->UpdateStatusText();
}

void CEditorCommands::OnEditRedo()
{
    m_pDocument->Redo();
    m_pView->Repaint();
    m_pView->UpdateStatusText();
}

void CEditorCommands::ShowCity(CCity& city)
{
    m_pDocument->EndDrag();
    for (const auto& pCity : g_Cities)
        pCity->m_bSelected = pCity.get() == &city ? 1 : 0;
    m_pView->CenterOn(CPoint(city.m_nX, city.m_nY));
    m_pView->Repaint();
    m_pView->UpdateStatusText();
}

void CEditorCommands::ShowPath(CPath& path)
{
    m_pDocument->EndDrag();
    for (const auto& pPath : g_Paths)
    {
        pPath->m_bSelected = pPath.get() == &path ? 1 : 0;
        pPath->m_nSelPoint = 0;
    }
    if (!path.m_arrPoints.empty())
        m_pView->CenterOn(path.m_arrPoints.front());
    m_pView->Repaint();
}

void CEditorCommands::EditCity(CCity& city)
{
    // One step for the whole run: what the searchable buttons and the general
    // dialogs opened from it change joins what "保存" writes.
    const CRutmarkDoc::CEdit edit(*m_pDocument, QT_TRANSLATE_NOOP("CUndoStep", "城池属性设置"));
    CCityPropertyDlg dlg(m_pView);
    dlg.m_pCity = &city;
    dlg.DoModal();
}

void CEditorCommands::EditGeneral(CGeneral& general)
{
    // The dialog can walk on to other generals: the change names none of them. It
    // may move a general between cities or rename a lord with him.
    const CRutmarkDoc::CEdit edit(*m_pDocument, QT_TRANSLATE_NOOP("CUndoStep", "武将属性"));
    CGeneralProperty dlg;
    dlg.m_pGeneral = &general;
    dlg.m_bRecordCommands = true;
    dlg.DoModal();
}

void CEditorCommands::EditLord(CKing& king)
{
    // His name is his own general's too, and the flag shows on the map.
    const CRutmarkDoc::CEdit edit(*m_pDocument, QT_TRANSLATE_NOOP("CUndoStep", "君主属性"));
    CLordPropertyDlg dlg(king, m_pView->window());
    dlg.exec();
}

void CEditorCommands::GoTo(CRecordRef record)
{
    if (CCity* pCity = record.Get<CCity>())
        ShowCity(*pCity);
    else if (const CKing* pKing = record.Get<CKing>())
    {
        if (CCity* pFirst = CFindIndex::FirstCity(*pKing))
            ShowCity(*pFirst);
        else
            emit Message(tr("君主 %1 没有城池").arg(NameToScreen(pKing->m_szName)));
    }
    else if (CGeneral* pGeneral = record.Get<CGeneral>())
    {
        if (pGeneral->m_pCity)
            ShowCity(*pGeneral->m_pCity);
        EditGeneral(*pGeneral);
    }
}
