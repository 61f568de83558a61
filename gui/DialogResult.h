#pragma once

// What a modal dialog or a message box ends with, numbered as Windows numbers them.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
