#include "RutmarkDoc.h"


#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "DataPath.h"
#include "Edit.h"
#include "FileName.h"
#include "Global.h"
#include "Platform.h"
#include "Text.h"
#include "UndoHistory.h"

namespace
{
// The system's words for an error number, in the user's language.
QString SystemReason(int nError)
{
    return QString::fromLocal8Bit(std::strerror(nError));
}
} // namespace

CRutmarkDoc::CRutmarkDoc(QObject* pParent) : QObject(pParent)
{
    m_nSavedState = g_UndoHistory.State();
}

CRutmarkDoc::CFileStamp CRutmarkDoc::StampOf(const std::string& strPath)
{
    CFileStamp stamp;
    CFileStatus status;
    if (!GetFileStatus(strPath, status))
        return stamp;
    stamp.bExists = true;
    stamp.nDevice = status.nDevice;
    stamp.nInode = status.nFileId;
    stamp.nSize = static_cast<std::int64_t>(status.nSize);
    stamp.nModified = status.nModified;
    return stamp;
}

CRutmarkDoc::CLoadResult CRutmarkDoc::LoadScenarioFile()
{
    if (!GetCurrentFolder(m_strDataFolder))
        m_strDataFolder.clear();
    const std::string strPath = ResolveDataPath("Times1.ini");
    m_nRemovedSaveLeftovers = RemoveSaveLeftovers(strPath);
    // Taken before reading, so that a change while reading counts as one.
    m_stampScenario = StampOf(strPath);
    // A folder opened after another starts afresh.
    m_bClosed = false;
    m_nScenarioReadError = 0;
    m_strAgreedTarget.clear();
    m_arrAgreedLosses.clear();
    m_checker.ForgetKeptCheck();
    int nError = 0;
    std::vector<CFileError> arrCatalogErrors;
    bool bFound = true;
    if (!LoadScenario(strPath.c_str(), &nError, &arrCatalogErrors))
    {
        if (nError != ENOENT)
            m_nScenarioReadError = nError;
        else
            bFound = false;
    }
    m_bDragStep = false;
    m_nSavedState = g_UndoHistory.State();
    ++m_nFileVersion;
    Announce(CScenarioChange::Everything());
    return {bFound, UnreadableFiles(arrCatalogErrors)};
}

bool CRutmarkDoc::LoadUnsaved(const std::string& strPath, int* pnError)
{
    DeleteAllRecords();
    if (!LoadScenario(strPath.c_str(), pnError))
    {
        DeleteAllRecords();
        LoadScenarioFile();
        return false;
    }
    m_bDragStep = false;
    // No step of the history is what the file holds.
    m_nSavedState = NO_SAVED_STATE;
    // A "Times1.ini" written after the changes were kept (by another tool) is not
    // replaced by them without a question.
    CFileStatus scenario, unsaved;
    if (GetFileStatus(ResolveDataPath("Times1.ini"), scenario) && GetFileStatus(strPath, unsaved) &&
        scenario.nModified > unsaved.nModified)
        m_stampScenario = CFileStamp();
    Announce(CScenarioChange::Everything());
    return true;
}

QStringList CRutmarkDoc::UnreadableFiles(const std::vector<CFileError>& arrCatalogErrors) const
{
    QStringList arrTexts;
    if (m_nScenarioReadError != 0)
        arrTexts << tr("无法读取 Times1.ini。\n%1\n编辑器中的剧本是空的；为保护该文件，保存将被拒绝。")
                        .arg(SystemReason(m_nScenarioReadError));
    for (const CFileError& error : arrCatalogErrors)
        arrTexts << tr("无法读取 %1。\n%2\n编辑器中它的列表是空的。")
                        .arg(FileNameToScreen(error.m_strPath), SystemReason(error.m_nError));
    return arrTexts;
}

bool CRutmarkDoc::EnterDataFolder(int& nError)
{
    nError = 0;
    return m_strDataFolder.empty() || SetCurrentFolder(m_strDataFolder, &nError);
}

CRutmarkDoc::CSaveResult CRutmarkDoc::LinkQuestion(const std::string& strPath, const CSaveAgreement& agreed)
{
    CSaveResult result;
    result.agreement = agreed;
    std::string strTarget;
    if (!LinkLeadsOutOfDataFolder(strPath, strTarget) || strTarget == m_strAgreedTarget)
        return result;
    // Said yes to once, it is not asked again.
    if (strTarget == agreed.strLinkTarget)
    {
        m_strAgreedTarget = strTarget;
        return result;
    }
    result.question = ESaveQuestion::LinkOutOfFolder;
    result.strQuestion = tr("Times1.ini 是一个链接，指向数据文件夹之外的文件：\n%1\n保存将写入这个文件。仍要保存吗？")
                             .arg(FileNameToScreen(strTarget));
    result.agreement.strLinkTarget = strTarget;
    return result;
}

CRutmarkDoc::CSaveResult CRutmarkDoc::ChangedOnDiskQuestion(const std::string& strPath,
                                                             const CSaveAgreement& agreed) const
{
    CSaveResult result;
    result.agreement = agreed;
    // A file that is gone can be written again without loss.
    const CFileStamp stamp = StampOf(strPath);
    if (!stamp.bExists || stamp == m_stampScenario || agreed.bChangedOnDisk)
        return result;
    result.question = ESaveQuestion::ChangedOnDisk;
    result.strQuestion = tr("Times1.ini 已被其他程序修改，仍要保存吗？");
    result.agreement.bChangedOnDisk = true;
    return result;
}

CRutmarkDoc::CSaveResult CRutmarkDoc::LossesQuestion(const CSaveAgreement& agreed)
{
    // The check of these records may have ended without keeping its losses (the
    // problems list drops a check it has asked again for): the save then checks.
    if (!m_checker.KeptLosses(m_nChanges))
        m_checker.WaitForLossCheck(m_nChanges, true);
    if (!m_checker.KeptLosses(m_nChanges))
        m_checker.WaitForLossCheck(m_nChanges, false);
    CSaveResult result;
    result.agreement = agreed;
    // The user is asked once about a loss: a save that would lose nothing more
    // than what he agreed to last time goes ahead.
    const std::vector<std::string>& arrLosses = *m_checker.KeptLosses(m_nChanges);
    if (std::includes(m_arrAgreedLosses.begin(), m_arrAgreedLosses.end(), arrLosses.begin(), arrLosses.end()))
        return result;
    if (arrLosses == agreed.arrLosses)
    {
        m_arrAgreedLosses = arrLosses;
        return result;
    }
    result.question = ESaveQuestion::Losses;
    result.strQuestion = tr("保存后有 %1 处数据会在下次读取时丢失，仍要保存吗？").arg(arrLosses.size());
    result.agreement.arrLosses = arrLosses;
    return result;
}

CRutmarkDoc::CSaveResult CRutmarkDoc::SaveScenarioFile()
{
    return SaveScenarioFile(CSaveAgreement());
}

CRutmarkDoc::CSaveResult CRutmarkDoc::SaveScenarioFile(const CSaveAgreement& agreed)
{
    // The save replaces the file only once the new one is complete, and never a
    // read-only one; when it cannot, the old file stays and the caller hears why.
    int nError = 0;
    if (!EnterDataFolder(nError))
        return {false, tr("无法保存 Times1.ini：数据文件夹 %1 无法进入。\n%2")
                           .arg(FileNameToScreen(m_strDataFolder), SystemReason(nError))};
    const std::string strPath = ResolveDataPath("Times1.ini");
    // The editor holds an empty scenario in place of what the file has.
    if (m_nScenarioReadError != 0 && StampOf(strPath).bExists)
        return {false, tr("Times1.ini 未能读取，保存会用空剧本覆盖它，因此没有保存。")};
    // The questions in their order; each is asked until the user has said yes to it.
    if (CSaveResult result = LinkQuestion(strPath, agreed); result.question != ESaveQuestion::None)
        return result;
    if (CSaveResult result = ChangedOnDiskQuestion(strPath, agreed); result.question != ESaveQuestion::None)
        return result;
    if (CSaveResult result = LossesQuestion(agreed); result.question != ESaveQuestion::None)
        return result;
    if (!SaveScenario(strPath.c_str(), &nError))
        return {false, tr("无法保存 Times1.ini。\n%1").arg(SystemReason(nError))};
    m_nScenarioReadError = 0;
    m_stampScenario = StampOf(strPath);
    m_nSavedState = g_UndoHistory.State();
    ++m_nFileVersion;
    UpdateModified();
    emit Saved();
    return {true, {}};
}

CRutmarkDoc::CCloseResult CRutmarkDoc::CloseScenarioFile(bool bAgreedToLose)
{
    if (m_bClosed)
        return {true, {}};
    int nError = 0;
    if (bAgreedToLose)
        DeleteAllRecords();
    else if (!EnterDataFolder(nError) || !CloseScenario(&nError))
    {
        // The edits live only in the editor now: the user may keep it open, make
        // the folder writable and save.
        return {false, tr("无法写入 Temp.ini。\n%1\n关闭后，未保存的修改将会丢失。仍要关闭吗？").arg(SystemReason(nError))};
    }
    m_bClosed = true;
    // The records are gone: what still points at them lets go.
    Announce(CScenarioChange::Everything());
    emit Closed();
    return {true, {}};
}

CCity* CRutmarkDoc::FindSelectedCity()
{
    for (const auto& pCity : g_Cities)
    {
        if (pCity->m_bSelected)
            return pCity.get();
    }
    return nullptr;
}

CPath* CRutmarkDoc::FindSelectedPath()
{
    for (const auto& pPath : g_Paths)
    {
        if (pPath->m_bSelected)
            return pPath.get();
    }
    return nullptr;
}

bool CRutmarkDoc::IsModified() const
{
    // Once closed there is nothing left to save.
    return !m_bClosed && g_UndoHistory.State() != m_nSavedState;
}

std::string CRutmarkDoc::FileAsHeld() const
{
    return IsModified() ? std::string() : FileOnDisk();
}

std::string CRutmarkDoc::FileOnDisk() const
{
    const std::string strPath = ResolveDataPath("Times1.ini");
    if (m_bClosed || m_nScenarioReadError != 0 || !m_stampScenario.bExists || StampOf(strPath) != m_stampScenario)
        return {};
    return strPath;
}

void CRutmarkDoc::UpdateModified()
{
    const bool bModified = IsModified();
    if (bModified == m_bModified)
        return;
    m_bModified = bModified;
    emit ModifiedChanged(bModified);
}

void CRutmarkDoc::Announce(const CScenarioChange& change)
{
    ++m_nChanges;
    emit Changed(change);
    UpdateModified();
}

CRutmarkDoc::CEdit::CEdit(CRutmarkDoc& doc, const char* pszName) : m_doc(doc)
{
    m_doc.BeginEdit(pszName);
}

CRutmarkDoc::CEdit::~CEdit()
{
    m_doc.EndEdit();
}

void CRutmarkDoc::BeginEdit(const char* pszName)
{
    if (m_nEditDepth++ == 0)
    {
        EndDrag();
        m_nStateBefore = g_UndoHistory.State();
    }
    g_UndoHistory.BeginStep(pszName);
}

void CRutmarkDoc::EndEdit()
{
    g_UndoHistory.EndStep();
    // A step that changed nothing (a dialog cancelled) is no edit.
    if (--m_nEditDepth == 0 && g_UndoHistory.State() != m_nStateBefore)
        Announce(g_UndoHistory.LastChange());
}

void CRutmarkDoc::BeginDrag(const char* pszName)
{
    if (m_bDragStep)
        return;
    g_UndoHistory.BeginStep(pszName);
    m_bDragStep = true;
}

void CRutmarkDoc::EndDrag()
{
    if (!m_bDragStep)
        return;
    m_bDragStep = false;
    g_UndoHistory.EndStep();
    UpdateModified();
}

void CRutmarkDoc::MoveCity(CCity& city, CPoint pt)
{
    BeginDrag(QT_TRANSLATE_NOOP("CUndoStep", "移动城池"));
    g_UndoHistory.WillChange(&city);
    const CRect rcBefore = city.m_rcIcon;
    const int dx = pt.x - city.m_nX;
    const int dy = pt.y - city.m_nY;
    // The centre follows the cursor exactly, whatever the offset of the press.
    city.m_nX = pt.x;
    city.m_nY = pt.y;
    city.UpdateIconRect();
    // The ends of its roads that lie on its icon go along, so that no road has to
    // be dragged after it by hand.
    for (const auto& pPath : g_Paths)
    {
        std::vector<CPoint>& arrPoints = pPath->m_arrPoints;
        if (arrPoints.empty())
            continue;
        const bool bStart = pPath->m_pStart == &city && rcBefore.PtInRect(arrPoints.front());
        const bool bEnd = pPath->m_pEnd == &city && rcBefore.PtInRect(arrPoints.back());
        if (!bStart && !bEnd)
            continue;
        g_UndoHistory.WillChange(pPath.get());
        const std::vector<CPoint> arrBefore = arrPoints;
        const bool bFitted = pPath->FitsInFile();
        if (bStart)
            arrPoints.front() = CPoint(arrPoints.front().x + dx, arrPoints.front().y + dy);
        if (bEnd && !(bStart && arrPoints.size() == 1))
            arrPoints.back() = CPoint(arrPoints.back().x + dx, arrPoints.back().y + dy);
        // A road the file could not carry back stays where it was.
        if (bFitted && !pPath->FitsInFile())
            arrPoints = arrBefore;
        pPath->ComputeLength();
    }
    // The drag's step so far: the city and the paths whose ends went along.
    Announce(g_UndoHistory.LastChange());
}

bool CRutmarkDoc::MovePathPoint(CPath& path, CPoint pt)
{
    BeginDrag(QT_TRANSLATE_NOOP("CUndoStep", "移动路径点"));
    g_UndoHistory.WillChange(&path);
    CPoint& ptSelected = path.m_arrPoints[static_cast<std::size_t>(path.m_nSelPoint)];
    const CPoint ptOld = ptSelected;
    const bool bFitted = path.FitsInFile();
    ptSelected = pt;
    // A path the file already could not carry may still be mended by a drag.
    const bool bMoved = !bFitted || path.FitsInFile();
    if (!bMoved)
        ptSelected = ptOld;
    path.ComputeLength();
    Announce(g_UndoHistory.LastChange());
    return bMoved;
}

CCity* CRutmarkDoc::NewCity(bool bSelect)
{
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "新建城市"));
    auto pCity = std::make_unique<CCity>();
    // "新城池" in Big5, with the first number no city's name has.
    char szName[20];
    for (int n = 1;; ++n)
    {
        std::snprintf(szName, sizeof(szName), "\xB7\x73\xAB\xB0\xA6\xC0%d", n);
        if (!FindCity(szName))
            break;
    }
    StoreName(pCity->m_szName, szName);
    pCity->m_nX = 100;
    pCity->m_nY = 100;
    pCity->m_nRate = 3;
    pCity->m_nPopulation = 0;
    pCity->m_nMoney = 0;
    pCity->m_nDefense = 0;
    pCity->m_nFlagX = 100;
    pCity->m_nFlagY = 100;
    pCity->UpdateIconRect();
    pCity->CollectGenerals();
    if (bSelect)
    {
        for (const auto& pOther : g_Cities)
            pOther->m_bSelected = 0;
    }
    pCity->m_bSelected = bSelect ? 1 : 0;
    return ::AddCity(std::move(pCity));
}

bool CRutmarkDoc::AddPathPoint(CPath& path, CPoint pt)
{
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "添加路径点"));
    g_UndoHistory.WillChange(&path);
    path.m_arrPoints.push_back(pt);
    if (!path.FitsInFile())
    {
        // A point the file could not carry back is refused, not lost at the next load.
        path.m_arrPoints.pop_back();
        return false;
    }
    path.m_nSelPoint = static_cast<int>(path.m_arrPoints.size()) - 1;
    path.ComputeLength();
    path.BindEnd();
    return true;
}

CPath* CRutmarkDoc::NewPath(CCity& start, CPoint pt)
{
    // The file numbers paths up to PATH512; loading drops any further one.
    if (g_Paths.size() >= static_cast<std::size_t>(MAX_LOADED_PATHS))
        return nullptr;
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "新建路径"));
    auto pPath = std::make_unique<CPath>();
    pPath->SetStart(&start);
    pPath->m_arrPoints.push_back(pt);
    pPath->m_nSelPoint = 0;
    pPath->ComputeLength();
    for (const auto& pOther : g_Paths)
        pOther->m_bSelected = 0;
    pPath->m_bSelected = 1;
    CPath* pNew = pPath.get();
    g_UndoHistory.Append(std::move(pPath));
    return pNew;
}

void CRutmarkDoc::DeleteCity(CCity& city)
{
    // No path or general may keep pointing at the city once it is gone.
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "删除城池"));
    // Its generals are placed nowhere, as the file writes a general without a
    // city: no lord, status 未.
    for (const auto& pGeneral : g_Generals)
    {
        if (pGeneral->m_pCity != &city)
            continue;
        g_UndoHistory.WillChange(pGeneral.get());
        pGeneral->SetCity(nullptr);
        pGeneral->SetLoyalKing(nullptr);
        pGeneral->m_nStatus = STATUS_UNSET;
    }
    city.ReleaseReferences();
    g_UndoHistory.Remove(&city);
}

void CRutmarkDoc::DeletePath(CPath& path)
{
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "删除路径"));
    g_UndoHistory.Remove(&path);
}

void CRutmarkDoc::DeletePathPoint(CPath& path, int nPoint)
{
    if (nPoint < 0 || nPoint >= static_cast<int>(path.m_arrPoints.size()))
        return;
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "删除路径点"));
    g_UndoHistory.WillChange(&path);
    // The index stays: it now names the point that followed.
    path.m_arrPoints.erase(path.m_arrPoints.begin() + nPoint);
    path.ComputeLength();
}

CGeneral* CRutmarkDoc::AddGeneral(std::unique_ptr<CGeneral> pGeneral)
{
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "新建武将"));
    return AppendGeneral(std::move(pGeneral));
}

EEditRefusal CRutmarkDoc::DeleteGeneral(CGeneral& general)
{
    // His posts in the cities go with him.
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "删除武将"));
    return ::DeleteGeneral(general);
}

CGeneral* CRutmarkDoc::CopyGeneral(const CGeneral& general)
{
    const CEdit edit(*this, QT_TRANSLATE_NOOP("CUndoStep", "复制武将"));
    return ::CopyGeneral(general);
}

void CRutmarkDoc::Undo()
{
    EndDrag();
    g_UndoHistory.Undo();
    Announce(g_UndoHistory.LastChange());
}

void CRutmarkDoc::Redo()
{
    EndDrag();
    g_UndoHistory.Redo();
    Announce(g_UndoHistory.LastChange());
}
