#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RutmarkDoc.h"

class CCity;
class CGeneral;
class CKing;

// Every general of the registry as a row of a table: his name, lord, city and
// status, the numbers of the general dialog, his troop types, formations,
// equipment and how many skills he has. The rows are registry indices in the
// order of the last sort, narrowed by the filter; the records are read where they
// are. Names, numbers, lord, city and status are edited here, each edit (one cell or a pasted block)
// one undo step of the document. The rows stay where they are when values change
// until the next sort or filter; generals that join or leave the registry show at
// once.
class CGeneralsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        COL_NAME,
        COL_LORD,
        COL_CITY,
        COL_STATUS,
        COL_LOYAL,
        COL_BASE_HP,
        COL_BASE_MP,
        COL_SPIRIT,
        COL_STR,
        COL_INT,
        COL_CONSTANCY,
        COL_TYPE,
        COL_BASE_EXP,
        COL_FORCE,
        COL_BATTLE_ARRAY,
        COL_WEAPON,
        COL_HORSE,
        COL_THING,
        COL_SKILLS,
        COL_WISE_SKILLS,
        COLUMN_COUNT
    };

    // One cell a user writes: its row of the table, its column and the text typed.
    struct CCellText
    {
        int nRow;
        int nColumn;
        QString strText;
    };

    CGeneralsModel(CRutmarkDoc* pDocument, QObject* pParent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // One cell as one undo step; false, with nothing stored, for a text Refusal refuses.
    bool setData(const QModelIndex& index, const QVariant& value, int nRole = Qt::EditRole) override;
    // Stable: rows that compare equal keep the order of the sort before.
    void sort(int nColumn, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Keeps the generals whose name, or whose lord's or city's name, holds the text
    // or one of its traditional forms, ASCII letters in either case. An empty text
    // keeps every general.
    void SetFilter(const QString& strText);
    // The number of generals in the registry, shown or not.
    int TotalCount() const;
    // The general of a row, or none.
    CGeneral* GeneralAt(int nRow) const;

    // Why the text cannot go into the cell, or an empty text when it can: a number
    // column takes an integer as the general dialog does; the name column a name
    // as the new general dialog takes it, in Big5, not empty, and another
    // general's name only when bNamesakeAllowed (the user was asked); the other
    // columns only the text they show already.
    QString Refusal(int nRow, int nColumn, const QString& strText, bool bNamesakeAllowed = false) const;
    // Another general who has the name already, or none.
    const CGeneral* NamesakeOf(int nRow, const QString& strText) const;
    // Writes the cells as one undo step, only once every one of them is checked.
    // On a refusal nothing is stored and the index of the first bad cell in
    // arrCells comes back, with the reason in strReason; -1 when all were stored.
    int SetCells(const QList<CCellText>& arrCells, QString& strReason, bool bNamesakeAllowed = false);

    // Where a general is and whom he serves, as the 君主, 城池 and 状态 cells of a row
    // set them: a city changed takes its lord along (see PlaceGeneral).
    struct CPlace
    {
        CCity* pCity;
        int nStatus;
        CKing* pKing;
    };
    // The place the cells of one row give (cells of other columns are passed over),
    // or the reason it cannot be, with nBad the index of the cell refused.
    QString PlaceOf(const CGeneral& general, const QList<CCellText>& arrCells, CPlace& place, int& nBad) const;
    static bool IsPlaceColumn(int nColumn);

    // What a cell shows; the column titles, as on the general dialog.
    QString CellText(int nRow, int nColumn) const;
    static QString ColumnTitle(int nColumn);
    static bool IsNumberColumn(int nColumn);

signals:
    // After every sort, filter and change in the number of rows.
    void RowsCounted(int nShown, int nTotal);

private:
    void OnDocumentChanged(const CScenarioChange& change);
    // Follows the registry after an edit: new generals at its end are added as
    // rows, any other change of its order rebuilds the rows.
    void FollowRegistry();
    void Rebuild();
    void SortOrder(int nColumn, Qt::SortOrder order);
    QString NameRefusal(int nRow, const QString& strText, bool bNamesakeAllowed) const;
    bool Matches(const CGeneral& general) const;
    // The rows of the generals in m_arrSorted that the filter keeps, read from
    // m_arrFilterEntries, which it makes first when they are stale.
    void ShowMatching();
    void MakeFilterEntries();
    void AllDataChanged();
    // The rows of these generals, and no others, show them anew.
    void RowsChanged(const std::vector<const CGeneral*>& arrGenerals);
    static constexpr std::size_t MAX_NAMED_ROWS = 4096;
    void CountRows();

    CRutmarkDoc* m_pDocument;
    // The registry as the rows last saw it.
    std::vector<CGeneral*> m_arrKnown;
    // Registry indices of every general in sort order, and of those shown.
    std::vector<int> m_arrSorted;
    std::vector<int> m_arrRows;
    // The filter's texts in the game's bytes, ASCII letters folded.
    // With a filter and none of its texts in the game's characters, no row shows.
    bool m_bFiltered = false;
    std::vector<std::string> m_arrNeedles;
    // What the filter reads of each general of m_arrKnown: his name with its ASCII
    // letters folded and the registry indices of his city and lord (their count for
    // none). A keystroke then reads a few megabytes in one run, where the records
    // lie in hundreds of megabytes; made on the first filter after any change.
    struct CFilterEntry
    {
        char szName[20]; // as CGeneral::m_szName
        std::uint32_t nCity;
        std::uint32_t nLord;
    };
    std::vector<CFilterEntry> m_arrFilterEntries;
    // For RowsChanged, made when first needed: m_arrKnown by address with each
    // general's index, and the row of each index (-1 for none) while the rows last.
    std::vector<std::pair<const CGeneral*, int>> m_arrByAddress;
    std::vector<int> m_arrRowOf;
    int m_nSortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
