# Makes the traditional-Chinese translation of the editor from its source texts:
# each message of IN (a translation file that lists them all) gets its source text
# as OpenCC's s2twp writes it in traditional characters. Run as
#   cmake -DIN=rutmark_en.ts -DOUT=rutmark_zh_TW.ts -DOPENCC=opencc -P TraditionalTs.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${IN}" strTs)
execute_process(COMMAND "${OPENCC}" -c s2twp.json INPUT_FILE "${IN}" OUTPUT_VARIABLE strConverted
                RESULT_VARIABLE nResult)
if(NOT nResult EQUAL 0)
  message(FATAL_ERROR "opencc failed on ${IN}")
endif()

# The converted file has the same messages in the same order; only the characters
# differ. Each source text is kept, and the translation is its converted form.
set(strOut "")
while(TRUE)
  string(FIND "${strTs}" "<source>" nSource)
  if(nSource EQUAL -1)
    string(APPEND strOut "${strTs}")
    break()
  endif()
  string(FIND "${strTs}" "</source>" nSourceEnd)
  math(EXPR nSourceEnd "${nSourceEnd} + 9")
  string(SUBSTRING "${strTs}" 0 ${nSourceEnd} strHead)
  string(APPEND strOut "${strHead}")
  string(SUBSTRING "${strTs}" ${nSourceEnd} -1 strTs)

  string(FIND "${strConverted}" "<source>" nStart)
  string(FIND "${strConverted}" "</source>" nEnd)
  math(EXPR nStart "${nStart} + 8")
  math(EXPR nLength "${nEnd} - ${nStart}")
  string(SUBSTRING "${strConverted}" ${nStart} ${nLength} strTraditional)
  # Taiwan counts a table's rows in 列 and its columns in 欄, where the mainland says
  # 行 and 列; s2twp keeps the characters, which would swap them for the reader.
  string(REPLACE "行第 %2 列" "列第 %2 欄" strTraditional "${strTraditional}")
  math(EXPR nEnd "${nEnd} + 9")
  string(SUBSTRING "${strConverted}" ${nEnd} -1 strConverted)

  string(FIND "${strTs}" "<translation" nTranslation)
  string(FIND "${strTs}" "</translation>" nTranslationEnd)
  string(SUBSTRING "${strTs}" 0 ${nTranslation} strBetween)
  string(APPEND strOut "${strBetween}<translation>${strTraditional}</translation>")
  math(EXPR nTranslationEnd "${nTranslationEnd} + 14")
  string(SUBSTRING "${strTs}" ${nTranslationEnd} -1 strTs)
endwhile()
string(REPLACE "language=\"en\"" "language=\"zh_TW\"" strOut "${strOut}")
file(WRITE "${OUT}" "${strOut}")
