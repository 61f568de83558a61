#pragma once

#include <string>

#include "Global.h"

// A fresh temporary folder that becomes the current directory for one test and is
// removed with everything in it afterwards; the registries start and end empty.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
    std::string m_strPrevious;
};

std::string ReadFile(const std::string& strPath);
void WriteFile(const std::string& strPath, const std::string& strBytes);

// Runs rutmark-tool with the arguments in the current folder; what it writes goes
// to out.txt and err.txt there.
struct ToolResult
{
    int nStatus;
    std::string strErr;
};
// Runs rutmark-tool with the arguments in the user's locale strLocale (on Windows,
// which takes the user's language from the system, as its --lang).
ToolResult RunTool(const std::string& strArgs, const std::string& strLocale = "C");

// Record builders for tests: names are given as Big5 bytes.
CKing* AddKing(const char* pszName, int nFlagNum = 1);
CCity* AddCity(const char* pszName, int x, int y, int nPopulation = 0, int nRate = 3);
CGeneral* AddGeneral(const char* pszName, CCity* pCity = nullptr, int nStatus = STATUS_UNSET);
CPath* AddPath(CCity* pStart, CCity* pEnd, std::initializer_list<CPoint> points);
