#pragma once

class CGeneral;

// A lord. The lord is the general of the same name; nothing else ties the two.
class CKing
{
public:
    virtual ~CKing() = default;
    bool operator==(const CKing&) const = default;

    char m_szName[20] = {};
    int m_nFlagNum = 0;  // flag picture "Flag\Flag%.2d01.bmp"
    int m_nSelect = 0;   // music track
    int m_nType = 0;
};

// Makes the general a new lord, appended to g_Kings under the general's name: the
// general serves him, and so do the general's city and the generals serving there.
// Returns the new lord.
CKing* MakeKing(CGeneral& general, int nFlagNum, int nSelect, int nType);
