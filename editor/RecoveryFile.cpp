#include "RecoveryFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstring>

#include "DataPath.h"
#include "FileName.h"
#include "Global.h"
#include "MessageBox.h"
#include "RutmarkDoc.h"
#include "UndoHistory.h"

namespace
{
QString ScreenPath(const std::string& strPath)
{
    return FileNameToScreen(strPath);
}

// Between two pieces while one waits for the file, or while an edit is under way.
constexpr int PIECE_WAIT = 5; // milliseconds
} // namespace

CRecoveryFile::CRecoveryFile(CRutmarkDoc* pDocument, QObject* pParent) : QObject(pParent), m_pDocument(pDocument)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(RECOVERY_INTERVAL);
    connect(&m_timer, &QTimer::timeout, this, &CRecoveryFile::Write);
    m_pieceTimer.setSingleShot(true);
    connect(&m_pieceTimer, &QTimer::timeout, this, &CRecoveryFile::MakePiece);
    connect(m_pDocument, &CRutmarkDoc::Changed, this, &CRecoveryFile::OnChanged);
    connect(m_pDocument, &CRutmarkDoc::Saved, this, &CRecoveryFile::Remove);
    connect(m_pDocument, &CRutmarkDoc::Closed, this, &CRecoveryFile::Remove);
    // Undone back to what was saved: nothing is left to keep. (A drag is an edit
    // only once it ends.)
    connect(m_pDocument, &CRutmarkDoc::ModifiedChanged, this, [this](bool bModified) {
        if (!bModified)
            Remove();
        else if (!m_timer.isActive())
            m_timer.start();
    });
}

// A write under way is given up: the file of the last whole one stays.
CRecoveryFile::~CRecoveryFile() = default;

void CRecoveryFile::OnChanged()
{
    const std::size_t nUndoBytes = g_UndoHistory.SizeInBytes();
    const bool bBig = nUndoBytes > m_nUndoBytes + BIG_EDIT_BYTES;
    m_nUndoBytes = nUndoBytes;
    if (!m_pDocument->IsModified())
        return;
    // Once the edit is over, which the announcement may still be part of.
    if (bBig)
        QTimer::singleShot(0, this, &CRecoveryFile::Write);
    else if (!m_timer.isActive())
        m_timer.start();
}

void CRecoveryFile::Write()
{
    m_timer.stop();
    m_pieceTimer.stop();
    m_pSave.reset();
    if (!m_pDocument->IsModified() || m_nWrittenChanges == m_pDocument->Changes())
        return;
    // Absolute: the folder may change before it goes.
    m_pSave = std::make_unique<CPiecewiseSave>(
        FileNameFromScreen(QFileInfo(ScreenPath(ResolveDataPath(FILE_NAME))).absoluteFilePath()));
    m_nSaveChanges = m_pDocument->Changes();
    m_pieceTimer.start(0);
}

void CRecoveryFile::MakePiece()
{
    // Changed since the first piece: the file would hold two states of the records.
    if (m_pDocument->Changes() != m_nSaveChanges)
    {
        Write();
        return;
    }
    // An edit under way (a drag, a dialog) may have changed records it has not
    // announced yet.
    if (g_UndoHistory.IsStepOpen())
    {
        m_pieceTimer.start(PIECE_WAIT);
        return;
    }
    if (m_pSave->MakePiece())
    {
        m_pieceTimer.start(0);
        return;
    }
    int nError = 0;
    switch (m_pSave->State(&nError))
    {
    case CPiecewiseSave::EState::Making:
    case CPiecewiseSave::EState::Writing:
        m_pieceTimer.start(PIECE_WAIT);
        return;
    case CPiecewiseSave::EState::Failed:
        m_pSave.reset();
        // Tried again at the next interval; the edits themselves are untouched.
        emit Message(tr("无法写入恢复文件 %1：%2").arg(QString::fromLatin1(FILE_NAME), QString::fromLocal8Bit(std::strerror(nError))));
        m_timer.start();
        return;
    case CPiecewiseSave::EState::Done:
        m_strWritten = m_pSave->Path();
        m_nWrittenChanges = m_nSaveChanges;
        m_pSave.reset();
        emit Written();
        return;
    }
}

void CRecoveryFile::Remove()
{
    m_timer.stop();
    m_pieceTimer.stop();
    m_nWrittenChanges.reset();
    m_nUndoBytes = g_UndoHistory.SizeInBytes();
    // A write given up in its last moments may have put its file in place.
    if (m_pSave)
    {
        const std::string strPath = m_pSave->Path();
        m_pSave.reset();
        QFile::remove(ScreenPath(strPath));
    }
    if (m_strWritten.empty())
        return;
    QFile::remove(ScreenPath(m_strWritten));
    m_strWritten.clear();
}

void CRecoveryFile::Offer(QWidget* pWindow)
{
    const std::string strPath = ResolveDataPath(FILE_NAME);
    const QString strFile = QFileInfo(ScreenPath(strPath)).absoluteFilePath();
    if (!QFileInfo(strFile).isFile())
        return;
    if (MessageBox(pWindow, tr("上次未保存的修改可以恢复，是否恢复？"), APP_TITLE, MB_YESNO) == IDYES)
    {
        int nError = 0;
        if (!m_pDocument->LoadUnsaved(strPath, &nError))
        {
            MessageBox(pWindow,
                       tr("无法读取恢复文件 %1。\n%2").arg(strFile, QString::fromLocal8Bit(std::strerror(nError))),
                       tr("错误"));
            return;
        }
        // It holds the changes now shown, until the next one is written.
        m_strWritten = FileNameFromScreen(strFile);
        m_nWrittenChanges = m_pDocument->Changes();
        m_nUndoBytes = g_UndoHistory.SizeInBytes();
        return;
    }
    // Kept aside, under a name no later recovery takes.
    const QFileInfo info(strFile);
    const QString strStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString strAside = info.dir().filePath(QStringLiteral("Rutmark-recovery-%1.ini").arg(strStamp));
    for (int n = 2; QFileInfo::exists(strAside); ++n)
        strAside = info.dir().filePath(QStringLiteral("Rutmark-recovery-%1-%2.ini").arg(strStamp).arg(n));
    if (!QFile::rename(strFile, strAside))
    {
        MessageBox(pWindow, tr("无法重命名恢复文件 %1。").arg(strFile), tr("错误"));
        return;
    }
    MessageBox(pWindow, tr("上次未保存的修改已另存为：\n%1").arg(strAside), APP_TITLE);
}
