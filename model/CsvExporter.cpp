#include "CsvExporter.h"

#include "Global.h"

namespace
{
template <typename T>
std::string ExportRecords(const std::vector<std::unique_ptr<T>>& registry)
{
    const std::vector<CCsvColumn<T>>& arrColumns = CsvColumns<T>();
    std::string strText;
    for (std::size_t i = 0; i < arrColumns.size(); ++i)
    {
        if (i > 0)
            strText += ',';
        strText += arrColumns[i].pszName;
    }
    strText += "\r\n";
    std::string strField;
    for (std::size_t nIndex = 0; nIndex < registry.size(); ++nIndex)
    {
        for (std::size_t i = 0; i < arrColumns.size(); ++i)
        {
            if (i > 0)
                strText += ',';
            strField.clear();
            arrColumns[i].Write(*registry[nIndex], static_cast<int>(nIndex), strField);
            EscapeFormula(strField);
            AppendCsvField(strText, strField);
        }
        strText += "\r\n";
        // Room for the rest at twice the first row's length, so that a table of
        // many megabytes is not copied as it grows; room not written costs nothing.
        if (nIndex == 0)
            strText.reserve(2 * strText.size() * registry.size());
    }
    return strText;
}
} // namespace

std::string ExportCsv(ECsvKind kind)
{
    switch (kind)
    {
    case ECsvKind::Generals:
        return ExportRecords(g_Generals);
    case ECsvKind::Cities:
        return ExportRecords(g_Cities);
    case ECsvKind::Lords:
        return ExportRecords(g_Kings);
    case ECsvKind::Paths:
        // Paths leave the switch for the return below.
        break;
    }
    return ExportRecords(g_Paths);
}
