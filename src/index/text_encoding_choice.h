// Choosing the encoding a corpus text is read in, and checking that the
// whole text can be read in it.
//
// In this order:
// 1. A byte-order mark decides: EF BB BF UTF-8, FF FE 00 00 UTF-32LE,
//    00 00 FE FF UTF-32BE, FF FE UTF-16LE, FE FF UTF-16BE.
// 2. An encoding asked for (TEncodingRequest::forced) reads every file
//    without a mark.
// 3. Otherwise a file that holds a NUL byte is not text, and one that is
//    well-formed UTF-8 (plain ASCII too) is UTF-8.
// 4. Otherwise it is 8-bit text in a code page: that of the index's language
//    (`codepage`), with ICU's charset detector as a guide. The detector is
//    shown up to 1 KiB: the bytes within 16 of each byte of 0x80 or more,
//    from the start of the file on:
//    - when the detector's best match is the language's code page, or the
//      ISO 8859 part of the same script, the language's code page is taken;
//      except that ISO-8859-2 is taken as the detector says, as it puts
//      letters where windows-1250 does not and the detector tells the two
//      apart by the bytes 0x80-0x9F that only windows-1250 text uses;
//    - another best match is taken only when its confidence is at least
//      kDetectorTrusted and leads every match of the language's code page
//      by kDetectorLead;
//    - a match is never taken when it reads the detector's sample exactly as
//      the language's code page does (Latin-1 and Latin-5 agree on most
//      bytes, and the detector's guess from a few of them is weak);
//    - the code page taken must read the whole text without a byte it has no
//      character for and without a C1 control character (U+0080..U+009F);
//      if it cannot, the language's code page and then the detector's other
//      matches of confidence kDetectorFallback or more are tried in turn,
//      and if none can, the text is not read and the fault of the first
//      names the byte.
// Steps 1 and 2 read the whole file too, so a text that cannot be decoded
// is known before any of it is indexed.
#pragma once

#include <cstdint>
#include <string>

#include "index/text_file.h"

namespace skein {

constexpr int32_t kDetectorTrusted = 40;
constexpr int32_t kDetectorLead = 20;
constexpr int32_t kDetectorFallback = 30;

struct TEncodingRequest {
  std::string forced;        // an encoding ICU knows, or "" to detect
  uint16_t codepage = 1252;  // the Windows code page of the index's language
};

struct TTextExamination {
  TTextEncoding encoding;  // when fault is empty; its name is a standard name
  std::string fault;       // why the text cannot be read; it names the file
  bool stopped = false;    // the stop level reached 2 before the end
};

// Decides the encoding of one file as above. Calls the yield routine as it
// reads.
TTextExamination ExamineTextFile(const std::string& filename, const TEncodingRequest& request);

}  // namespace skein
