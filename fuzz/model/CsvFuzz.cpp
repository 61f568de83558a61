// Feeds arbitrary bytes to the CSV reader and to the import of each kind of record
// into a small scenario. What the reader reads, written again field by field, reads
// back the same. A table the importer takes leaves records that export and import
// again without a change.
//
// Input: one byte that picks the kind (generals, cities, lords, paths), then the table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CsvExporter.h"
#include "CsvImporter.h"
#include "CsvReader.h"
#include "Global.h"
#include "Text.h"

namespace
{
[[noreturn]] void Fail(const char* pszWhat)
{
    std::fprintf(stderr, "fuzz_csv: %s\n", pszWhat);
    std::abort();
}

std::vector<std::vector<std::string>> ReadRecords(std::string_view text, bool& bGood)
{
    CCsvReader reader(text);
    std::vector<std::vector<std::string>> arrRecords;
    std::vector<std::string> arrFields;
    while (reader.NextRecord(arrFields))
        arrRecords.push_back(arrFields);
    bGood = reader.Error().empty();
    return arrRecords;
}

void CheckReader(std::string_view text)
{
    bool bGood = false;
    const auto arrRecords = ReadRecords(text, bGood);
    if (!bGood)
        return;
    // A byte order mark of its own, so that one the first field begins with stays.
    std::string strAgain = "\xEF\xBB\xBF";
    for (const auto& arrFields : arrRecords)
    {
        for (std::size_t i = 0; i < arrFields.size(); ++i)
        {
            if (i > 0)
                strAgain += ',';
            AppendCsvField(strAgain, arrFields[i]);
        }
        strAgain += "\r\n";
    }
    if (ReadRecords(strAgain, bGood) != arrRecords || !bGood)
        Fail("a table written again reads differently");
}

// Two lords, two cities, a path and three generals, one of them a lord.
void BuildScenario()
{
    const char* apszKings[] = {"\xB1\xE4\xBE\xDE", "\xBC\x42\xB3\xC6"}; // 曹操, 劉備
    for (const char* pszName : apszKings)
    {
        auto pKing = std::make_unique<CKing>();
        StoreName(pKing->m_szName, pszName);
        g_Kings.push_back(std::move(pKing));
    }
    const char* apszCities[] = {"\xB3\x5C\xA9\xF7", "\xAA\xEA\xA8\x63\xC3\xF6"}; // 許昌, 虎牢關
    for (const char* pszName : apszCities)
    {
        auto pCity = std::make_unique<CCity>();
        StoreName(pCity->m_szName, pszName);
        pCity->m_nRate = 3;
        pCity->m_pKing = g_Kings[0].get();
        pCity->UpdateIconRect();
        g_Cities.push_back(std::move(pCity));
    }
    auto pPath = std::make_unique<CPath>();
    pPath->m_pStart = g_Cities[0].get();
    pPath->m_pEnd = g_Cities[1].get();
    pPath->m_arrPoints = {{1, 2}, {30, 40}};
    pPath->ComputeLength();
    g_Paths.push_back(std::move(pPath));
    const char* apszGenerals[] = {"\xB1\xE4\xBE\xDE", "abc", "ABC"};
    for (const char* pszName : apszGenerals)
    {
        auto pGeneral = std::make_unique<CGeneral>();
        StoreName(pGeneral->m_szName, pszName);
        pGeneral->m_pCity = g_Cities[0].get();
        pGeneral->m_nStatus = STATUS_ENLISTED;
        pGeneral->m_pLoyalKing = FindKing(pszName);
        AppendGeneral(std::move(pGeneral));
    }
    g_Cities[0]->m_pMajor = g_Generals[0].get();
    CollectCityGenerals();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(pData) + 1, nSize - 1);
    CheckReader(text);

    const ECsvKind kinds[] = {ECsvKind::Generals, ECsvKind::Cities, ECsvKind::Lords, ECsvKind::Paths};
    const ECsvKind kind = kinds[pData[0] % 4];
    BuildScenario();
    CCsvImporter importer(kind, "t.csv");
    if (importer.Check(text))
    {
        importer.Apply();
        const std::string strTable = ExportCsv(kind);
        CCsvImporter again(kind, "t.csv");
        if (!again.Check(strTable))
            Fail("an exported table does not import");
        again.Apply();
        if (again.Changed() + again.Added() != 0)
            Fail("an exported table changes what it was exported from");
    }
    DeleteAllRecords();
    return 0;
}
