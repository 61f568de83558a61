#pragma once

#include <QDockWidget>

class CGeneralsModel;
class CGeneralsTable;
class CRutmarkDoc;
class QLabel;
class QLineEdit;

// The dock of every general: a filter line, the count of rows shown, and the table.
class CGeneralsDock : public QDockWidget
{
    Q_OBJECT

public:
    explicit CGeneralsDock(CRutmarkDoc* pDocument, QWidget* pParent = nullptr);

    CGeneralsModel* Model() const { return m_pModel; }
    CGeneralsTable* Table() const { return m_pTable; }
    QLineEdit* FilterEdit() const { return m_pFilter; }
    QLabel* CountLabel() const { return m_pCount; }

private:
    CGeneralsModel* m_pModel;
    CGeneralsTable* m_pTable;
    QLineEdit* m_pFilter;
    QLabel* m_pCount;
};
