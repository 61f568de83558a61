/*
 * Builds the generals dock and wires it: typing in the filter line sets the model's filter, and
 * the model answers with the counts that the label shows. The parts reach each other only through
 * the model.
 */
#include "GeneralsDock.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "GeneralsModel.h"
#include "GeneralsTable.h"

CGeneralsDock::CGeneralsDock(CRutmarkDoc* pDocument, QWidget* pParent)
    : QDockWidget(tr("武将一览"), pParent)
{
    setObjectName(QStringLiteral("GeneralsDock"));
    m_pModel = new CGeneralsModel(pDocument, this);
    QWidget* pContent = new QWidget(this);
    m_pFilter = new QLineEdit(pContent);
    m_pFilter->setAccessibleName(tr("筛选"));
    m_pFilter->setPlaceholderText(tr("筛选：名称、君主或城池"));
    m_pFilter->setClearButtonEnabled(true);
    m_pCount = new QLabel(pContent);
    m_pCount->setAccessibleName(tr("显示的武将数"));
    m_pTable = new CGeneralsTable(pDocument, m_pModel, pContent);

    QHBoxLayout* pTop = new QHBoxLayout;
    pTop->addWidget(m_pFilter, 1);
    pTop->addWidget(m_pCount);
    QVBoxLayout* pLayout = new QVBoxLayout(pContent);
    pLayout->setContentsMargins(2, 2, 2, 2);
    pLayout->addLayout(pTop);
    pLayout->addWidget(m_pTable, 1);
    setWidget(pContent);
    setFocusProxy(m_pTable);

    connect(m_pFilter, &QLineEdit::textChanged, m_pModel, &CGeneralsModel::SetFilter);
    connect(m_pModel, &CGeneralsModel::RowsCounted, m_pCount, [this](int nShown, int nTotal) {
        m_pCount->setText(tr("显示 %1 / %2").arg(nShown).arg(nTotal));
    });
    // The model's constructor emits no RowsCounted, and nobody was connected then, so the first
    // counts are read directly. Otherwise the label would stay empty until the filter or the
    // registry changes.
    m_pCount->setText(tr("显示 %1 / %2").arg(m_pModel->rowCount()).arg(m_pModel->TotalCount()));
}
