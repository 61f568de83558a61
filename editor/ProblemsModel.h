#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include <cstdint>
#include <vector>

#include "ProblemRows.h"

// The rows of the problems list as the view asks for them: the problems of the
// last check, those the filter lets through, in the order of the column sorted
// by (the checker's order until one is). Each cell is made when it is drawn.
class CProblemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum EColumn
    {
        COL_RECORD,
        COL_TEXT,
        COL_PLACE,
        COLUMNS
    };
    // The kinds the filter tells apart.
    enum class EKind
    {
        All,
        LosesData,
        MissingFile,
        Warning
    };

    explicit CProblemsModel(QObject* pParent = nullptr);

    void SetRows(CProblemRows rows);
    const CProblemRows& Rows() const { return m_rows; }
    // Rows that hold strText (in their record, text or place, in any case) and are
    // of the kind; an empty text lets every row through.
    void SetFilter(const QString& strText, EKind kind);

    // The problem shown in row nRow.
    std::size_t RowAt(int nRow) const { return m_arrOrder[static_cast<std::size_t>(nRow)]; }
    // The rows given, in the compiler's form, a line each.
    QString CompilerText(std::vector<int> arrRows) const;

    static EKind KindOf(const CProblemRows::CRow& row);
    // What a row shows of its record.
    static QString RecordText(const CProblemRows& rows, std::size_t i);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole = Qt::DisplayRole) const override;
    void sort(int nColumn, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString Cell(std::size_t i, int nColumn) const;
    // Fills m_arrOrder from the rows, the filter and the sort.
    void Arrange();

    CProblemRows m_rows;
    std::vector<std::uint32_t> m_arrOrder;
    QString m_strFilter;
    EKind m_kind = EKind::All;
    int m_nSortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    // One icon for each kind, shared by every row.
    QIcon m_aIcons[4];
};
