#pragma once

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CPiecewiseSave;
class CRutmarkDoc;
class QWidget;

// The changes not saved yet, kept in a file of the editor's own in the data folder
// so that a crash, a kill or a power cut does not lose them: written as a save
// writes "Times1.ini", every RECOVERY_INTERVAL while there are such changes and at
// once after a big edit (a paste of many rows, say); removed by a save, a close and
// "不保存". An editor started in a folder that still has one offers to take it up.
// The file is written a piece at a time between the window's other work, so that a
// large scenario does not hold the window up; it takes the place of the last one
// only once it is whole.
class CRecoveryFile : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* FILE_NAME = "Rutmark-recovery.ini";
    static constexpr int RECOVERY_INTERVAL = 30000; // milliseconds
    // An edit whose undo step keeps this much is big enough to be kept at once.
    static constexpr std::size_t BIG_EDIT_BYTES = 16 * 1024;

    explicit CRecoveryFile(CRutmarkDoc* pDocument, QObject* pParent = nullptr);
    ~CRecoveryFile() override;

    // After the data folder's scenario is loaded: when the folder holds a recovery
    // file, asks whether to take it up. Yes loads it as the changes not saved; no
    // keeps it aside under a dated name and says where.
    void Offer(QWidget* pWindow);

    // Begins writing the changes now, when there are any not kept yet.
    void Write();
    bool IsWriting() const { return m_pSave != nullptr; }

    QTimer& Timer() { return m_timer; }

signals:
    // For the message line: a recovery file that could not be written.
    void Message(const QString& strText);
    // The file holds the changes as they stood when it was begun.
    void Written();

private:
    void OnChanged();
    void MakePiece();
    void Remove();

    CRutmarkDoc* m_pDocument;
    QTimer m_timer;
    // Where the last one was written, absolute: the folder may change before it goes.
    std::string m_strWritten;
    // The document's count of changes it holds.
    std::optional<std::uint64_t> m_nWrittenChanges;
    std::size_t m_nUndoBytes = 0;
    // The file being written, the changes it holds, and what makes its next piece.
    std::unique_ptr<CPiecewiseSave> m_pSave;
    std::uint64_t m_nSaveChanges = 0;
    QTimer m_pieceTimer;
};
