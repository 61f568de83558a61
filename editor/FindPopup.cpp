/*
 * Runs a search box laid over the top right corner of its parent widget. Typed text goes through
 * Search to the index, and ShowResults puts the records found into the list model and their number
 * into the label. Enter or a double click then acts on the current row: a city, lord or general
 * closes the box and is handed on by signal, while a skill or item replaces the rows with the
 * generals who use it. An event filter on the line edit, the list and the parent handles keys and
 * resizing.
 */
#include "FindPopup.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include <utility>

#include "Traditional.h"

namespace
{
constexpr int POPUP_WIDTH = 360;
constexpr int POPUP_MARGIN = 8;
constexpr int VISIBLE_ROWS = 12;
} // namespace

// The rows of the list; each row's text is made only when the list shows it.
class CFindResults : public QAbstractListModel
{
public:
    CFindResults(CFindIndex* pIndex, QObject* pParent) : QAbstractListModel(pParent), m_pIndex(pIndex) {}

    void SetResults(std::vector<CRecordRef> arrFound)
    {
        // The reset makes the view drop its current row along with the old ones, so ShowResults
        // has to choose a current row again.
        beginResetModel();
        m_arrFound = std::move(arrFound);
        endResetModel();
    }

    // The pointer leads into the model's own vector and holds until the next SetResults. A view
    // without a current row passes -1 and gets null.
    const CRecordRef* At(int nRow) const
    {
        return nRow >= 0 && nRow < static_cast<int>(m_arrFound.size()) ? &m_arrFound[static_cast<std::size_t>(nRow)]
                                                                        : nullptr;
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_arrFound.size());
    }

    QVariant data(const QModelIndex& index, int nRole) const override
    {
        const CRecordRef* pFound = At(index.row());
        if (!pFound || (nRole != Qt::DisplayRole && nRole != Qt::AccessibleTextRole))
            return {};
        return m_pIndex->Describe(*pFound);
    }

private:
    CFindIndex* m_pIndex;
    std::vector<CRecordRef> m_arrFound;
};

CFindPopup::CFindPopup(CFindIndex* pIndex, QWidget* pOver) : QFrame(pOver), m_pIndex(pIndex)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setAccessibleName(tr("查找"));

    m_pEdit = new QLineEdit(this);
    m_pEdit->setAccessibleName(tr("查找"));
    m_pEdit->setPlaceholderText(tr("城池、君主、武将、技能或物品的名字"));
    m_pEdit->setClearButtonEnabled(true);
    m_pCount = new QLabel(this);
    m_pCount->setAccessibleName(tr("查找结果数"));
    m_pResults = new CFindResults(pIndex, this);
    m_pList = new QListView(this);
    m_pList->setAccessibleName(tr("查找结果"));
    m_pList->setModel(m_pResults);
    // With equal row heights the view need not measure each row, which would have Describe make
    // the text of rows not on screen.
    m_pList->setUniformItemSizes(true);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMinimumHeight(m_pList->fontMetrics().height() * VISIBLE_ROWS);
    // From the line edit, Tab goes to the list and back.
    setFocusProxy(m_pEdit);
    setTabOrder(m_pEdit, m_pList);

    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(4, 4, 4, 4);
    pLayout->setSpacing(2);
    pLayout->addWidget(m_pEdit);
    pLayout->addWidget(m_pCount);
    pLayout->addWidget(m_pList);

    connect(m_pEdit, &QLineEdit::textChanged, this, &CFindPopup::Search);
    connect(m_pList, &QListView::doubleClicked, this, [this] {
        const CRecordRef* pFound = m_pResults->At(m_pList->currentIndex().row());
        // Taken before the box closes. A double click opens a lord, whereas Enter on the same row
        // goes through GoToCurrent and emits Chosen.
        CKing* pKing = pFound ? pFound->Get<CKing>() : nullptr;
        if (!pKing)
        {
            GoToCurrent();
            return;
        }
        Close();
        emit LordOpened(pKing);
    });
    m_pEdit->installEventFilter(this);
    m_pList->installEventFilter(this);
    pOver->installEventFilter(this);
    // pNow is null when the application loses the focus, and a dialog has a window of its own; the
    // box stays open in both cases.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* pNow) {
        // A click on the map or anything else of the window closes the box.
        if (isVisible() && pNow && pNow != this && !isAncestorOf(pNow) && pNow->window() == window())
            Close();
    });
    hide();
}

void CFindPopup::Open()
{
    Place();
    show();
    raise();
    m_pEdit->setFocus(Qt::ShortcutFocusReason);
    m_pEdit->selectAll();
    // The records may have changed since the box was last open.
    Search();
}

void CFindPopup::Close()
{
    if (!isVisible())
        return;
    // Hidden before the focus moves, so that the focusChanged handler finds the box invisible and
    // does not close it a second time.
    hide();
    parentWidget()->setFocus(Qt::OtherFocusReason);
}

void CFindPopup::Place()
{
    const QWidget* pOver = parentWidget();
    // Shrinks with a small parent: at a width of 300 the box gets 300 - 16 = 284 instead of 360,
    // and starts at x = 8. The inner maximum keeps a tiny parent from giving a negative size.
    const int nWidth = std::min(POPUP_WIDTH, std::max(0, pOver->width() - 2 * POPUP_MARGIN));
    const int nHeight = std::min(sizeHint().height(), std::max(0, pOver->height() - 2 * POPUP_MARGIN));
    setGeometry(pOver->width() - POPUP_MARGIN - nWidth, POPUP_MARGIN, nWidth, nHeight);
}

void CFindPopup::Search()
{
    const QString strText = m_pEdit->text().trimmed();
    if (strText.isEmpty())
    {
        // ShowResults writes "nothing found" for a count of 0, so the label is cleared after it,
        // not before.
        ShowResults({}, 0);
        m_pCount->clear();
        return;
    }
    // All forms go into one search, in which a name that matches several of them is counted once.
    QStringList texts{strText};
    texts += TraditionalForms(strText);
    const CFindIndex::CMatches matches = m_pIndex->Find(texts, MAX_SHOWN);
    ShowResults(matches.arrFound, matches.nCount);
}

// nCount is the full number of matches, arrFound the rows to show, perhaps fewer: 250 matches with
// 100 rows give "共 250 项，显示前 100 项". A title, if given, goes in front.
void CFindPopup::ShowResults(const std::vector<CRecordRef>& arrFound, int nCount, const QString& strTitle)
{
    m_pResults->SetResults(arrFound);
    QString strCount;
    if (nCount == 0)
        strCount = tr("没有找到");
    else if (nCount > static_cast<int>(arrFound.size()))
        strCount = tr("共 %1 项，显示前 %2 项").arg(nCount).arg(arrFound.size());
    else
        strCount = tr("共 %1 项").arg(nCount);
    m_pCount->setText(strTitle.isEmpty() ? strCount : tr("%1，%2").arg(strTitle, strCount));
    // The first row becomes current, so Enter in the line edit takes the best match without an
    // arrow key.
    if (!arrFound.empty())
        m_pList->setCurrentIndex(m_pResults->index(0));
}

void CFindPopup::GoToCurrent()
{
    const CRecordRef* pFound = m_pResults->At(m_pList->currentIndex().row());
    if (!pFound)
        return;
    // Copied because pFound points into the rows, which the next SetResults replaces.
    const CRecordRef found = *pFound;
    if (found.Kind() == ERecordKind::City || found.Kind() == ERecordKind::Lord ||
        found.Kind() == ERecordKind::General)
    {
        // Closed first, so whoever receives the signal finds the box hidden and may move the focus
        // on from the parent.
        Close();
        emit Chosen(found);
        return;
    }
    // A skill or an item: its generals, to go on to one of them.
    const std::vector<CGeneral*> arrGenerals = m_pIndex->GeneralsUsing(found);
    std::vector<CRecordRef> arrShown;
    for (CGeneral* pGeneral : arrGenerals)
    {
        if (arrShown.size() >= static_cast<std::size_t>(MAX_SHOWN))
            break;
        arrShown.emplace_back(pGeneral);
    }
    const QString strTitle = m_pIndex->Describe(found);
    // Describe gives "技能 狂風斬: 3 名武将"; the part before the colon is the title, and the label reads
    // "技能 狂風斬，共 3 项". The count passed is that of all the generals, even when the rows stop at
    // MAX_SHOWN.
    ShowResults(arrShown, static_cast<int>(arrGenerals.size()), strTitle.left(strTitle.indexOf(':')));
    m_pEdit->setFocus(Qt::OtherFocusReason);
}

bool CFindPopup::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == parentWidget())
    {
        if (pEvent->type() == QEvent::Resize && isVisible())
            Place();
        // The parent is merely watched; its events still reach it.
        return false;
    }
    if (pEvent->type() != QEvent::KeyPress)
        return false;
    const auto* pKey = static_cast<QKeyEvent*>(pEvent);
    switch (pKey->key())
    {
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        GoToCurrent();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Typed in the line edit, they move in the list.
        if (pObject == m_pEdit)
        {
            // The copy passes through this filter again, now with the list as its object, and
            // falls to the return false below, so the list handles it and nothing loops.
            QKeyEvent copy(pKey->type(), pKey->key(), pKey->modifiers(), pKey->text());
            QApplication::sendEvent(m_pList, &copy);
            return true;
        }
        return false;
    default: return false;
    }
}
