#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

#include "RecordRef.h"
#include "ScenarioDiff.h"

// The rows of the compare list: one a field that differs between the scenario the
// editor holds and another, or a record only one of them has; those the filter
// lets through, in the order of the column sorted by (the file's order until one
// is). Each cell is made when it is drawn.
class CDiffModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum EColumn
    {
        COL_RECORD,
        COL_FIELD,
        COL_THIS,
        COL_OTHER,
        COLUMNS
    };
    static constexpr std::size_t WHOLE_RECORD = SIZE_MAX;
    // A row: its change and field (WHOLE_RECORD for a record only one side has),
    // and the record of this scenario it concerns, none for one only the other has.
    struct CRow
    {
        std::uint32_t nChange;
        std::size_t nField;
        CRecordRef record;
    };

    explicit CDiffModel(QObject* pParent = nullptr);

    // The rows of the differences between thisRows, which pRecords holds the
    // records of (each kind's registry in the order the rows were taken), and
    // otherRows. Both must outlive the rows.
    void SetChanges(const CScenarioRows* pThis, const CScenarioRows* pOther, std::vector<CRecordChange> arrChanges,
                    const std::vector<std::vector<CRecordRef>>& arrRecords);
    // Rows that hold strText in any column, in any case; an empty text lets every row through.
    void SetFilter(const QString& strText);

    // Every row, the filter aside, and the row shown at nRow.
    const std::vector<CRow>& AllRows() const { return m_arrRows; }
    const CRow& RowAt(int nRow) const { return m_arrRows[m_arrOrder[static_cast<std::size_t>(nRow)]]; }
    const CRecordChange& ChangeOf(const CRow& row) const { return m_arrChanges[row.nChange]; }
    // The other scenario's value of the row's field.
    std::string_view OtherValue(const CRow& row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;
    void sort(int nColumn, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString Cell(const CRow& row, int nColumn) const;
    void Arrange();

    const CScenarioRows* m_pThis = nullptr;
    const CScenarioRows* m_pOther = nullptr;
    std::vector<CRecordChange> m_arrChanges;
    std::vector<CRow> m_arrRows;
    std::vector<std::uint32_t> m_arrOrder;
    QString m_strFilter;
    int m_nSortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};
