/*
 * Presents the registry g_Generals as a table that can be sorted, filtered and edited. Rows are
 * found through two lists of registry indices: m_arrSorted holds the known generals in sorted
 * order, and m_arrRows those of them that the filter lets through. Edits are checked as a whole
 * before the first write, then written inside one CEdit, and OnDocumentChanged brings the rows up
 * to date. The lookups by address, by row and for the filter are emptied when their sources change
 * and built again on demand.
 */
#include "GeneralsModel.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "DataExchange.h"
#include "Edit.h"
#include "EditRefusal.h"
#include "GbkText.h"
#include "Global.h"
#include "Text.h"
#include "Traditional.h"
#include "Translations.h"

namespace
{
using Model = CGeneralsModel;

// The column numbers index the field table directly, so a column added on one side alone must stop
// the build.
static_assert(Model::COLUMN_COUNT == GENERAL_TABLE_COLUMNS);

// The number a column shows and edits, or none.
int CGeneral::* NumberOf(int nColumn)
{
    if (nColumn < 0 || nColumn >= Model::COLUMN_COUNT)
        return nullptr;
    return GeneralTableField(nColumn).pnNumber;
}

// A name field as bytes, without its terminating NUL.
template <std::size_t N>
std::string_view FieldView(const char (&szField)[N])
{
    // The length is bounded by the field, since a name that fills it has no NUL. The view points
    // into the record and lasts only as long as the name stays unchanged.
    return std::string_view(szField, strnlen(szField, N));
}

// A typed name as the name dialogs store it: cut at a whole character to fit.
std::string NameBytes(const QString& strText)
{
    // The buffer is as large as the record's own field, so checks and comparisons see the name
    // exactly as it would be stored, cut included.
    char szName[sizeof(CGeneral::m_szName)] = {};
    NameFromScreen(strText, szName);
    return std::string(FieldView(szName));
}

std::string_view LordName(const CGeneral& general)
{
    // A general without a lord gives an empty view, which sorts before all names in ascending
    // order and matches no needle that has text.
    return general.m_pLoyalKing ? FieldView(general.m_pLoyalKing->m_szName) : std::string_view();
}

std::string_view CityName(const CGeneral& general)
{
    return general.m_pCity ? FieldView(general.m_pCity->m_szName) : std::string_view();
}

// The text of a text column in the game's bytes; status and counts are numbers.
std::string_view TextKey(const CGeneral& general, int nColumn)
{
    switch (nColumn)
    {
    case Model::COL_NAME:
        return FieldView(general.m_szName);
    case Model::COL_LORD:
        return LordName(general);
    case Model::COL_CITY:
        return CityName(general);
    default:
        if (std::string CGeneral::* pstrText = GeneralTableField(nColumn).pstrText)
            return general.*pstrText;
        return {};
    }
}

bool IsTextColumn(int nColumn)
{
    return nColumn == Model::COL_NAME || nColumn == Model::COL_LORD || nColumn == Model::COL_CITY ||
           (nColumn >= 0 && nColumn < Model::COLUMN_COUNT && GeneralTableField(nColumn).pstrText);
}

int NumberKey(const CGeneral& general, int nColumn)
{
    if (int CGeneral::* pnValue = NumberOf(nColumn))
        return general.*pnValue;
    switch (nColumn)
    {
    case Model::COL_STATUS:
        return general.m_nStatus;
    case Model::COL_SKILLS:
        return static_cast<int>(general.m_arrSkills.size());
    case Model::COL_WISE_SKILLS:
        return static_cast<int>(general.m_arrWiseSkills.size());
    default:
        return 0;
    }
}

// Whether the name holds the needle starting at one of its characters (a byte of
// 0x81 to 0xFE starts a double-byte character), ASCII letters folded.
bool HoldsText(std::string_view strName, const std::string& strNeedle)
{
    if (strNeedle.size() > strName.size())
        return false;
    for (std::size_t i = 0; i + strNeedle.size() <= strName.size();)
    {
        // Only the name's byte is folded here, so the needle must come in folded already, as
        // SetFilter leaves it.
        std::size_t j = 0;
        while (j < strNeedle.size() && FoldAscii(static_cast<unsigned char>(strName[i + j])) ==
                                           static_cast<unsigned char>(strNeedle[j]))
            ++j;
        if (j == strNeedle.size())
            return true;
        const auto c = static_cast<unsigned char>(strName[i]);
        // Stepping by whole characters avoids matches across two of them. In the bytes A4 A4 A5 40
        // the needle A4 A5 stands at byte 1, but only bytes 0 and 2 are tried, so it is not found.
        i += c >= 0x81 && c <= 0xFE ? 2 : 1;
    }
    return false;
}

// Sorts the indices by a key of each general, keeping the order of equal keys.
template <typename Key, typename KeyOf>
void StableSortBy(std::vector<int>& arrIndices, Qt::SortOrder order, KeyOf keyOf)
{
    // Each key is read once and kept beside its index, not looked up again at each comparison.
    // Text keys are views into the generals, which must not change during the sort.
    std::vector<std::pair<Key, int>> arrKeyed;
    arrKeyed.reserve(arrIndices.size());
    for (int nIndex : arrIndices)
        arrKeyed.emplace_back(keyOf(*g_Generals[static_cast<std::size_t>(nIndex)]), nIndex);
    // Descending order swaps the comparison and does not reverse the result, so equal keys keep
    // their order both ways: keys 5, 7, 5 at indices 0, 1, 2 give 1, 0, 2 and not 1, 2, 0.
    if (order == Qt::AscendingOrder)
        std::stable_sort(arrKeyed.begin(), arrKeyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    else
        std::stable_sort(arrKeyed.begin(), arrKeyed.end(),
                         [](const auto& a, const auto& b) { return b.first < a.first; });
    for (std::size_t i = 0; i < arrKeyed.size(); ++i)
        arrIndices[i] = arrKeyed[i].second;
}
} // namespace

CGeneralsModel::CGeneralsModel(CRutmarkDoc* pDocument, QObject* pParent)
    : QAbstractTableModel(pParent), m_pDocument(pDocument)
{
    connect(m_pDocument, &CRutmarkDoc::Changed, this, &CGeneralsModel::OnDocumentChanged);
    // The addresses are remembered so that FollowRegistry can later tell generals added at the end
    // from any other change of the registry.
    m_arrKnown.reserve(g_Generals.size());
    for (const auto& pGeneral : g_Generals)
        m_arrKnown.push_back(pGeneral.get());
    m_arrSorted.resize(m_arrKnown.size());
    std::iota(m_arrSorted.begin(), m_arrSorted.end(), 0);
    m_arrRows = m_arrSorted;
}

int CGeneralsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_arrRows.size());
}

int CGeneralsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

CGeneral* CGeneralsModel::GeneralAt(int nRow) const
{
    if (nRow < 0 || nRow >= static_cast<int>(m_arrRows.size()))
        return nullptr;
    const auto nIndex = static_cast<std::size_t>(m_arrRows[static_cast<std::size_t>(nRow)]);
    // The rows hold registry indices made earlier, so an index is checked against the registry's
    // present size as well. Callers get null for a row that leads nowhere.
    return nIndex < g_Generals.size() ? g_Generals[nIndex].get() : nullptr;
}

int CGeneralsModel::TotalCount() const
{
    return static_cast<int>(g_Generals.size());
}

QString CGeneralsModel::ColumnTitle(int nColumn)
{
    return nColumn >= 0 && nColumn < COLUMN_COUNT ? TranslatedLabel(GeneralTableField(nColumn).pszLabel) : QString();
}

bool CGeneralsModel::IsNumberColumn(int nColumn)
{
    return NumberOf(nColumn) != nullptr;
}

QString CGeneralsModel::CellText(int nRow, int nColumn) const
{
    const CGeneral* pGeneral = GeneralAt(nRow);
    if (!pGeneral)
        return {};
    const CGeneral& general = *pGeneral;
    switch (nColumn)
    {
    case COL_NAME:
        return NameToScreen(general.m_szName);
    case COL_LORD:
        return general.m_pLoyalKing ? NameToScreen(general.m_pLoyalKing->m_szName) : QString();
    case COL_CITY:
        return general.m_pCity ? NameToScreen(general.m_pCity->m_szName) : QString();
    case COL_STATUS:
        return TextToScreen(general.GetStatusLetter());
    case COL_SKILLS:
    case COL_WISE_SKILLS:
        return QString::number(NumberKey(general, nColumn));
    default:
        if (IsTextColumn(nColumn))
            return TextToScreen(std::string(TextKey(general, nColumn)));
        if (int CGeneral::* pnValue = NumberOf(nColumn))
            return QString::number(general.*pnValue);
        return {};
    }
}

QVariant CGeneralsModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid())
        return {};
    switch (nRole)
    {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // The test by position takes in each column from COL_SKILLS on, number field or not, so a
        // column added after it is aligned right too.
        if (IsNumberColumn(index.column()) || index.column() >= COL_SKILLS)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant CGeneralsModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (nRole != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return ColumnTitle(nSection);
    // The row header counts the rows as shown, from 1. It is no registry index and does not follow
    // a general through a sort.
    return nSection + 1;
}

bool CGeneralsModel::IsPlaceColumn(int nColumn)
{
    return nColumn == COL_LORD || nColumn == COL_CITY || nColumn == COL_STATUS;
}

// Works out the place a general would have after the given cells of his row, without changing him.
// An empty result means the place is allowed; otherwise it is the message, and nBad is the
// position in arrCells of the cell to blame. arrCells must not be empty, as the last check names
// one of its cells.
QString CGeneralsModel::PlaceOf(const CGeneral& general, const QList<CCellText>& arrCells, CPlace& place,
                                int& nBad) const
{
    // Starting from his present place lets the columns that were not given keep their values.
    place = {general.m_pCity, general.m_nStatus, general.m_pLoyalKing};
    const QString strNone = tr("（无）");
    bool bLordGiven = false;
    // Status first, then the city, whose lord a serving general takes, then a lord written.
    for (const int nColumn : {int(COL_STATUS), int(COL_CITY), int(COL_LORD)})
    {
        for (int i = 0; i < arrCells.size(); ++i)
        {
            const CCellText& cell = arrCells[i];
            if (cell.nColumn != nColumn)
                continue;
            // Set for each cell read, so a refusal by CheckPlace at the end falls on the last one
            // handled. With the lord at 0 and the city at 1, the city is handled first and the
            // lord last, which leaves 0.
            nBad = i;
            const QString strText = cell.strText.trimmed();
            const bool bNone = strText.isEmpty() || strText == strNone;
            char szName[sizeof(CCity::m_szName)] = {};
            NameFromScreen(strText, szName);
            if (nColumn == COL_STATUS)
            {
                const std::string strLetter = TextFromScreen(strText);
                CGeneral status;
                // The text is compared with the letter a scratch general shows in each state, the
                // same one CellText displays. If none fits, -1 remains and the cell is refused.
                place.nStatus = -1;
                for (const int nStatus : {STATUS_ENLISTED, STATUS_WILD, STATUS_UNSET})
                {
                    status.m_nStatus = nStatus;
                    if (strLetter == status.GetStatusLetter())
                        place.nStatus = nStatus;
                }
                if (place.nStatus < 0)
                    return tr("状态只能是 登、野 或 未。");
                // Leaving service drops the lord, and an unset status drops the city too. City and
                // lord cells come later and can set them again, which CheckPlace then judges.
                if (place.nStatus != STATUS_ENLISTED)
                    place.pKing = nullptr;
                if (place.nStatus == STATUS_UNSET)
                    place.pCity = nullptr;
            }
            else if (nColumn == COL_CITY)
            {
                place.pCity = bNone ? nullptr : FindCity(szName);
                if (!bNone && !place.pCity)
                    return tr("没有名为“%1”的城池。").arg(strText);
                // Only a move to another city brings that city's lord. Writing the present city
                // again keeps the lord he has.
                if (place.nStatus == STATUS_ENLISTED && place.pCity && place.pCity != general.m_pCity)
                    place.pKing = place.pCity->m_pKing;
            }
            else
            {
                place.pKing = bNone ? nullptr : FindKing(szName);
                if (!bNone && !place.pKing)
                    return tr("没有名为“%1”的君主。").arg(strText);
                // Set for （无） as well, so that a lord cleared on purpose is judged by CheckPlace
                // and not quietly put back below.
                bLordGiven = true;
            }
        }
    }
    // A lord's own general serves him wherever he goes.
    if (CKing* pOwn = LordOf(general); pOwn && !bLordGiven)
        place.pKing = pOwn;
    // The combination is checked once, after all cells are in, because a city and a lord may be
    // acceptable only together.
    if (const EEditRefusal reason = CheckPlace(general, place.pCity, place.nStatus, place.pKing);
        reason != EEditRefusal::None)
        return ValueRefusalMessage(reason, ColumnTitle(arrCells[nBad].nColumn), arrCells[nBad].strText);
    return {};
}

Qt::ItemFlags CGeneralsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && (index.column() == COL_NAME || IsNumberColumn(index.column()) || IsPlaceColumn(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

const CGeneral* CGeneralsModel::NamesakeOf(int nRow, const QString& strText) const
{
    // The text is cut to the field before the search, so a long text meets the general whose name
    // equals its cut form.
    char szName[sizeof(CGeneral::m_szName)] = {};
    NameFromScreen(strText, szName);
    // His own name, kept, is no other general's, even where the file has two of it.
    const CGeneral* pGeneral = GeneralAt(nRow);
    if (pGeneral && EqualNoCase(FieldView(szName), FieldView(pGeneral->m_szName)))
        return nullptr;
    return FindGeneral(szName);
}

QString CGeneralsModel::NameRefusal(int nRow, const QString& strText, bool bNamesakeAllowed) const
{
    // Asked of the typed text before it becomes bytes, since the message needs the very characters
    // that Big5 cannot hold.
    const QString strLacking = CharactersBig5Lacks(strText);
    if (!strLacking.isEmpty())
        return NameRefusalMessage(EEditRefusal::NotBig5, ENameKind::General, strText, 0, strLacking);
    const std::string strBig5 = NameBytes(strText);
    const EEditRefusal reason =
        CheckName(GeneralAt(nRow), strBig5, bNamesakeAllowed ? ENamesake::Allowed : ENamesake::Refused);
    if (reason == EEditRefusal::NameTaken)
    {
        const CGeneral* pSame = NamesakeOf(nRow, strText);
        return NameRefusalMessage(reason, ENameKind::General, pSame ? NameToScreen(pSame->m_szName) : strText);
    }
    // This is also reached with EEditRefusal::None, for which the message has to be empty:
    // SetCells takes any text for a refusal.
    return NameRefusalMessage(reason, ENameKind::General, strText, strBig5.size());
}

// Tells why one cell cannot take a text, or gives an empty string if it can. Nothing is written,
// and the parsed number or place is thrown away; SetCells works them out again.
QString CGeneralsModel::Refusal(int nRow, int nColumn, const QString& strText, bool bNamesakeAllowed) const
{
    if (!GeneralAt(nRow) || nColumn < 0 || nColumn >= COLUMN_COUNT)
        return tr("超出了表格。");
    if (IsNumberColumn(nColumn))
    {
        int nValue = 0;
        return ValueRefusalMessage(CheckNumber(strText.toStdString(), nValue), ColumnTitle(nColumn), strText);
    }
    if (nColumn == COL_NAME)
        return NameRefusal(nRow, strText, bNamesakeAllowed);
    // Unchanged text passes even in a column that cannot be edited here, so a pasted block may
    // cover such columns as long as their cells stay the same.
    if (strText == CellText(nRow, nColumn))
        return {};
    if (IsPlaceColumn(nColumn))
    {
        CPlace place{};
        int nBad = 0;
        // The cell is judged alone, against the general's present city, status and lord. SetCells
        // judges a row's place cells together, so it can accept a pair of which one cell would be
        // refused here.
        return PlaceOf(*GeneralAt(nRow), {CCellText{nRow, nColumn, strText}}, place, nBad);
    }
    return tr("“%1”一栏不能在表中修改。").arg(ColumnTitle(nColumn));
}

bool CGeneralsModel::setData(const QModelIndex& index, const QVariant& value, int nRole)
{
    if (nRole != Qt::EditRole || !index.isValid())
        return false;
    QString strReason;
    // SetCells returns -1 on success and otherwise the position of the refused cell, 0 for this
    // single one. The reason is dropped; a caller who wants it asks Refusal or SetCells.
    return SetCells({CCellText{index.row(), index.column(), value.toString()}}, strReason) < 0;
}

// Writes a block of cells all or none. The checks run over the whole block before the first write,
// so a refusal leaves the generals as they were and returns the position in arrCells of the cell
// to blame, with its reason. After success the result is -1.
int CGeneralsModel::SetCells(const QList<CCellText>& arrCells, QString& strReason, bool bNamesakeAllowed)
{
    // The names the block gives, each to one general only.
    std::unordered_map<std::string, const CGeneral*> mapNamed;
    // The 君主, 城池 and 状态 cells of a row go together: a pasted lord and city agree.
    std::map<int, QList<CCellText>> mapPlaceCells;
    // Runs parallel to mapPlaceCells and leads back to the block: if a row's place cells are 4 and
    // 6 of arrCells, an nBad of 1 means cell 6.
    std::map<int, std::vector<int>> mapPlaceIndices;
    for (int i = 0; i < arrCells.size(); ++i)
    {
        const CCellText& cell = arrCells[i];
        // A place cell outside the table is not collected but goes on to Refusal, which reports
        // it.
        if (IsPlaceColumn(cell.nColumn) && GeneralAt(cell.nRow))
        {
            mapPlaceCells[cell.nRow].push_back(cell);
            mapPlaceIndices[cell.nRow].push_back(i);
            continue;
        }
        strReason = Refusal(cell.nRow, cell.nColumn, cell.strText, bNamesakeAllowed);
        if (!strReason.isEmpty())
            return i;
        const CGeneral* pGeneral = GeneralAt(cell.nRow);
        // A general who keeps his name is not entered in mapNamed, so a block pasted over two old
        // namesakes without a change is not refused.
        if (cell.nColumn != COL_NAME || NameBytes(cell.strText) == FieldView(pGeneral->m_szName))
            continue;
        // CheckName sees only names already in the registry, so two new equal names within the
        // block are caught here. Folding makes names differing only in case collide, and this
        // holds with bNamesakeAllowed too.
        const auto [it, bNew] = mapNamed.emplace(FoldName(NameBytes(cell.strText)), pGeneral);
        if (!bNew && it->second != pGeneral)
        {
            strReason = NameRefusalMessage(EEditRefusal::NameTaken, ENameKind::General, cell.strText);
            return i;
        }
    }
    std::vector<std::pair<CGeneral*, CPlace>> arrPlaces;
    for (const auto& [nRow, arrRowCells] : mapPlaceCells)
    {
        CPlace place{};
        int nBad = 0;
        strReason = PlaceOf(*GeneralAt(nRow), arrRowCells, place, nBad);
        if (!strReason.isEmpty())
            return mapPlaceIndices[nRow][static_cast<std::size_t>(nBad)];
        arrPlaces.emplace_back(GeneralAt(nRow), place);
    }
    // Returning before CEdit is made keeps an empty block from opening an edit step.
    if (arrCells.isEmpty())
        return -1;
    // The step names what it changed: a lord renamed with his own general, the
    // cities a general moved between.
    const CRutmarkDoc::CEdit edit(*m_pDocument, arrCells.size() == 1 ? QT_TRANSLATE_NOOP("CUndoStep", "编辑武将")
                                                                     : QT_TRANSLATE_NOOP("CUndoStep", "粘贴武将数据"));
    // The checks above guarantee that GeneralAt finds a general and that numbers parse, so neither
    // is tested again. Cells of other columns write nothing here: places follow below, and the
    // rest passed because they were unchanged.
    for (const CCellText& cell : arrCells)
    {
        CGeneral& general = *GeneralAt(cell.nRow);
        if (IsNumberColumn(cell.nColumn))
        {
            int nValue = 0;
            CheckNumber(cell.strText.toStdString(), nValue);
            SetNumber(general, GeneralTableField(cell.nColumn), nValue);
        }
        else if (cell.nColumn == COL_NAME)
            RenameGeneral(general, NameBytes(cell.strText),
                          bNamesakeAllowed ? ENamesake::Allowed : ENamesake::Refused);
    }
    // Cities and lords were found by name before the renames above, so a place cell means the
    // names as they stood before the paste.
    for (const auto& [pGeneral, place] : arrPlaces)
        PlaceGeneral(*pGeneral, place.pCity, place.nStatus, place.pKing);
    return -1;
}

// Answers a change with the narrowest signal that covers it. Outside a rebuild the shown rows are
// neither filtered nor sorted again, so a general renamed away from the filter keeps his row until
// the next sort or filter. Renamed cities and lords leave the filter entries valid, since these
// hold indices and ShowMatching reads the names afresh.
void CGeneralsModel::OnDocumentChanged(const CScenarioChange& change)
{
    // The filter reads the generals' names and the places of their cities and lords.
    if (change.Touches(ERecordKind::General) || change.MovesRegistry(ERecordKind::City) ||
        change.MovesRegistry(ERecordKind::Lord))
        m_arrFilterEntries.clear();
    if (change.MovesRegistry(ERecordKind::General))
        FollowRegistry();
    else if (change.Renames(ERecordKind::City) || change.Renames(ERecordKind::Lord))
        // Their names show in the rows of all their generals.
        AllDataChanged();
    else
    {
        std::vector<const CGeneral*> arrGenerals;
        for (const CScenarioChange::CRecord& changed : change.Records())
        {
            if (const CGeneral* pGeneral = changed.record.Get<CGeneral>())
                arrGenerals.push_back(pGeneral);
        }
        RowsChanged(arrGenerals);
    }
}

void CGeneralsModel::RowsChanged(const std::vector<const CGeneral*>& arrGenerals)
{
    if (arrGenerals.empty())
        return;
    // A paste of a large block: every row, in one signal.
    if (arrGenerals.size() > MAX_NAMED_ROWS)
    {
        AllDataChanged();
        return;
    }
    // Where each general is in the registry and among the rows, found once for
    // the edits that follow until the rows change.
    if (m_arrByAddress.empty())
    {
        // Pairs of address and registry index, sorted by address, let each changed general be
        // found by binary search.
        m_arrByAddress.reserve(m_arrKnown.size());
        for (std::size_t i = 0; i < m_arrKnown.size(); ++i)
            m_arrByAddress.emplace_back(m_arrKnown[i], static_cast<int>(i));
        std::ranges::sort(m_arrByAddress);
    }
    if (m_arrRowOf.empty())
    {
        // The reverse of m_arrRows, by registry index; -1 stays for a general the filter hides,
        // and no signal is sent for him.
        m_arrRowOf.assign(m_arrKnown.size(), -1);
        for (std::size_t i = 0; i < m_arrRows.size(); ++i)
            m_arrRowOf[static_cast<std::size_t>(m_arrRows[i])] = static_cast<int>(i);
    }
    std::vector<int> arrRows;
    for (const CGeneral* pGeneral : arrGenerals)
    {
        // Pairs compare by address first and then by index, so with 0, the lowest index, the
        // search cannot land past the general's own entry.
        const auto it = std::ranges::lower_bound(m_arrByAddress, std::pair(pGeneral, 0));
        if (it != m_arrByAddress.end() && it->first == pGeneral)
        {
            if (const int nRow = m_arrRowOf[static_cast<std::size_t>(it->second)]; nRow >= 0)
                arrRows.push_back(nRow);
        }
    }
    std::ranges::sort(arrRows);
    // Each run of neighbouring rows in one signal.
    for (std::size_t i = 0; i < arrRows.size();)
    {
        std::size_t nEnd = i + 1;
        // The comparison allows equal rows as well, for a general named twice: rows 2, 3, 3, 4, 8
        // give one signal for 2 to 4 and one for 8.
        while (nEnd < arrRows.size() && arrRows[nEnd] <= arrRows[nEnd - 1] + 1)
            ++nEnd;
        emit dataChanged(index(arrRows[i], 0), index(arrRows[nEnd - 1], COLUMN_COUNT - 1));
        i = nEnd;
    }
}

void CGeneralsModel::AllDataChanged()
{
    // With no rows the last row would be -1, which makes no valid index.
    if (!m_arrRows.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(m_arrRows.size()) - 1, COLUMN_COUNT - 1));
}

void CGeneralsModel::FollowRegistry()
{
    const std::size_t nKnown = m_arrKnown.size();
    bool bSame = g_Generals.size() >= nKnown;
    // The known generals must still stand at the front, in the same order. With A, B, C known, a
    // registry of A, B, C, D only adds a row, while A, C or A, C, B leads to Rebuild.
    for (std::size_t i = 0; bSame && i < nKnown; ++i)
        bSame = g_Generals[i].get() == m_arrKnown[i];
    if (!bSame)
    {
        Rebuild();
        return;
    }
    // Sent before the new rows join, so the range covers just the rows the views already know.
    AllDataChanged();
    if (g_Generals.size() == nKnown)
        return;
    // New generals come last, whatever the sort, until the next sort.
    std::vector<int> arrNew;
    // Both lookups are sized by m_arrKnown, which grows below; left in place, they would not know
    // the new generals.
    m_arrByAddress.clear();
    m_arrRowOf.clear();
    for (std::size_t i = nKnown; i < g_Generals.size(); ++i)
    {
        m_arrKnown.push_back(g_Generals[i].get());
        m_arrSorted.push_back(static_cast<int>(i));
        // A new general hidden by the filter still goes into m_arrKnown and m_arrSorted, so that a
        // later filter can show him.
        if (Matches(*g_Generals[i]))
            arrNew.push_back(static_cast<int>(i));
    }
    if (!arrNew.empty())
    {
        const int nFirst = static_cast<int>(m_arrRows.size());
        // The last row is inclusive: two generals added to 40 rows are announced as 40 to 41. The
        // announcement has to come before m_arrRows grows.
        beginInsertRows({}, nFirst, nFirst + static_cast<int>(arrNew.size()) - 1);
        m_arrRows.insert(m_arrRows.end(), arrNew.begin(), arrNew.end());
        m_arrRowOf.clear();
        endInsertRows();
    }
    // Sent even if the filter hides all the new generals, as the total has risen.
    CountRows();
}

// Starts over when the registry has lost, replaced or reordered generals. Old indices may then
// mean other generals, so the views are reset, and their selection is not carried over as it is in
// sort.
void CGeneralsModel::Rebuild()
{
    beginResetModel();
    m_arrKnown.clear();
    m_arrByAddress.clear();
    m_arrFilterEntries.clear();
    for (const auto& pGeneral : g_Generals)
        m_arrKnown.push_back(pGeneral.get());
    m_arrKnown.shrink_to_fit();
    m_arrSorted.resize(m_arrKnown.size());
    m_arrSorted.shrink_to_fit();
    std::iota(m_arrSorted.begin(), m_arrSorted.end(), 0);
    // A negative column means that no sort has been asked for, and registry order stays. Otherwise
    // the last sort is applied again, with ties in registry order.
    if (m_nSortColumn >= 0)
        SortOrder(m_nSortColumn, m_sortOrder);
    ShowMatching();
    endResetModel();
    CountRows();
}

// Sorts all known generals, hidden ones included, so a new filter needs no new sort. It starts
// from the order at hand, so the previous sort settles ties: by city and then by status leaves
// each status ordered by city. Texts compare by their stored bytes.
void CGeneralsModel::SortOrder(int nColumn, Qt::SortOrder order)
{
    if (IsTextColumn(nColumn))
        StableSortBy<std::string_view>(m_arrSorted, order,
                                       [nColumn](const CGeneral& general) { return TextKey(general, nColumn); });
    else
        StableSortBy<int>(m_arrSorted, order,
                          [nColumn](const CGeneral& general) { return NumberKey(general, nColumn); });
}

void CGeneralsModel::sort(int nColumn, Qt::SortOrder order)
{
    if (nColumn < 0 || nColumn >= COLUMN_COUNT)
        return;
    m_nSortColumn = nColumn;
    m_sortOrder = order;
    // Has to come before m_arrRows changes, while the views can still save their positions against
    // the old rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The current cell and the selection stay with their generals.
    const QModelIndexList arrBefore = persistentIndexList();
    // Rows are about to lose their meaning, but registry indices do not change in a sort, so each
    // saved cell is remembered by its general.
    std::vector<int> arrIndicesBefore;
    arrIndicesBefore.reserve(static_cast<std::size_t>(arrBefore.size()));
    for (const QModelIndex& index : arrBefore)
        arrIndicesBefore.push_back(m_arrRows[static_cast<std::size_t>(index.row())]);
    SortOrder(nColumn, order);
    ShowMatching();
    if (!arrBefore.isEmpty())
    {
        // Leads from registry index to new row: if general 12 moves from row 3 to row 0, a saved
        // cell in row 3 becomes the same column of row 0. For a general no longer shown, -1 gives
        // an invalid index.
        std::vector<int> arrRowOf(m_arrKnown.size(), -1);
        for (std::size_t i = 0; i < m_arrRows.size(); ++i)
            arrRowOf[static_cast<std::size_t>(m_arrRows[i])] = static_cast<int>(i);
        QModelIndexList arrAfter;
        arrAfter.reserve(arrBefore.size());
        for (qsizetype i = 0; i < arrBefore.size(); ++i)
            arrAfter.push_back(index(arrRowOf[static_cast<std::size_t>(arrIndicesBefore[static_cast<std::size_t>(i)])],
                                     arrBefore[i].column()));
        changePersistentIndexList(arrBefore, arrAfter);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CGeneralsModel::SetFilter(const QString& strText)
{
    m_arrNeedles.clear();
    // Kept apart from the needles: a text whose forms are all dropped below leaves no needle but
    // is still a filter, and shows no rows instead of all.
    m_bFiltered = !strText.isEmpty();
    if (m_bFiltered)
    {
        QStringList arrForms{strText};
        arrForms += TraditionalForms(strText);
        for (const QString& strForm : arrForms)
        {
            // A form with a character the game's texts cannot hold matches nothing.
            std::string strNeedle = TextFromScreen(strForm);
            // A question mark that was not typed stands for a character lost in the conversion.
            // Kept, the form would match names that really hold a question mark.
            if (strNeedle.find('?') != std::string::npos && !strForm.contains(u'?'))
                continue;
            for (char& c : strNeedle)
                c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
            if (std::find(m_arrNeedles.begin(), m_arrNeedles.end(), strNeedle) == m_arrNeedles.end())
                m_arrNeedles.push_back(std::move(strNeedle));
        }
    }
    beginResetModel();
    ShowMatching();
    endResetModel();
    CountRows();
}

// Tests one general straight from the records, for those added by FollowRegistry. ShowMatching
// applies the same rule through its prepared entries, so a change to one must be made in both.
bool CGeneralsModel::Matches(const CGeneral& general) const
{
    if (!m_bFiltered)
        return true;
    const std::string_view strName = FieldView(general.m_szName);
    const std::string_view strLord = LordName(general);
    const std::string_view strCity = CityName(general);
    for (const std::string& strNeedle : m_arrNeedles)
    {
        if (HoldsText(strName, strNeedle) || HoldsText(strLord, strNeedle) || HoldsText(strCity, strNeedle))
            return true;
    }
    return false;
}

void CGeneralsModel::MakeFilterEntries()
{
    static_assert(sizeof(CFilterEntry::szName) == sizeof(CGeneral::m_szName));
    std::unordered_map<const CCity*, std::uint32_t> mapCities;
    mapCities.reserve(g_Cities.size());
    for (std::size_t i = 0; i < g_Cities.size(); ++i)
        mapCities.try_emplace(g_Cities[i].get(), static_cast<std::uint32_t>(i));
    std::unordered_map<const CKing*, std::uint32_t> mapLords;
    for (std::size_t i = 0; i < g_Kings.size(); ++i)
        mapLords.try_emplace(g_Kings[i].get(), static_cast<std::uint32_t>(i));
    // A reference to a record outside the registry (none should be) finds no name.
    const auto indexOf = [](const auto& map, const auto* pRecord, std::size_t nNone) {
        // A null pointer gets the same answer as an unknown one, the registry's size: with 40
        // cities, none is 40, the spare slot at the end of ShowMatching's table.
        const auto it = pRecord ? map.find(pRecord) : map.end();
        return it == map.end() ? static_cast<std::uint32_t>(nNone) : it->second;
    };
    m_arrFilterEntries.resize(m_arrKnown.size());
    for (std::size_t i = 0; i < m_arrKnown.size(); ++i)
    {
        const CGeneral& general = *m_arrKnown[i];
        CFilterEntry& entry = m_arrFilterEntries[i];
        for (std::size_t k = 0; k < sizeof(entry.szName); ++k)
            entry.szName[k] = static_cast<char>(FoldAscii(static_cast<unsigned char>(general.m_szName[k])));
        // These indices stay right only while the city and lord registries keep their order, which
        // is why OnDocumentChanged empties the entries when either moves.
        entry.nCity = indexOf(mapCities, general.m_pCity, g_Cities.size());
        entry.nLord = indexOf(mapLords, general.m_pLoyalKing, g_Kings.size());
    }
}

// Fills m_arrRows from m_arrSorted, keeping its order. It sends no signal itself, so callers wrap
// it in a model reset or a layout change.
void CGeneralsModel::ShowMatching()
{
    m_arrRowOf.clear();
    if (!m_bFiltered)
    {
        m_arrRows = m_arrSorted;
        return;
    }
    // The sizes differ after the entries were emptied and after generals were added, and both call
    // for building them anew.
    if (m_arrFilterEntries.size() != m_arrKnown.size())
        MakeFilterEntries();
    // Which cities and lords hold a text, each looked at once; the last of each is none.
    const auto holdsNeedle = [this](std::string_view name) {
        return std::ranges::any_of(m_arrNeedles, [name](const std::string& strNeedle) { return HoldsText(name, strNeedle); });
    };
    // The spare last slot stays 0, so a general without a city is looked up like the others and
    // never matches by it.
    std::vector<char> arrCityHolds(g_Cities.size() + 1, 0);
    for (std::size_t i = 0; i < g_Cities.size(); ++i)
        arrCityHolds[i] = holdsNeedle(FieldView(g_Cities[i]->m_szName));
    std::vector<char> arrLordHolds(g_Kings.size() + 1, 0);
    for (std::size_t i = 0; i < g_Kings.size(); ++i)
        arrLordHolds[i] = holdsNeedle(FieldView(g_Kings[i]->m_szName));
    m_arrRows.clear();
    for (int nIndex : m_arrSorted)
    {
        const CFilterEntry& entry = m_arrFilterEntries[static_cast<std::size_t>(nIndex)];
        // The two table lookups come first, and the general's own name is searched only if neither
        // his city nor his lord matches.
        if (arrCityHolds[entry.nCity] || arrLordHolds[entry.nLord] || holdsNeedle(FieldView(entry.szName)))
            m_arrRows.push_back(nIndex);
    }
    m_arrRows.shrink_to_fit();
}

void CGeneralsModel::CountRows()
{
    emit RowsCounted(static_cast<int>(m_arrRows.size()), TotalCount());
}
