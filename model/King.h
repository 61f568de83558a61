#pragma once

// A lord. The lord is the general of the same name; nothing else ties the two.
class CKing
{
public:
    virtual ~CKing() = default;

    char m_szName[20] = {};
    int m_nFlagNum = 0;  // flag picture "Flag\Flag%.2d01.bmp"
    int m_nSelect = 0;   // music track
    int m_nType = 0;
};
