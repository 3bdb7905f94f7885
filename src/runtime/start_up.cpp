#include "runtime/start_up.h"

#include "runtime/log.h"
#include "runtime/message_dialog.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "runtime/stream.h"
#include "runtime/text.h"

namespace skein {

namespace {

void WarnNoLog(const std::string& why) {
  TMessageDlgRequest r;
  r.type = TMsgDlgType::warning;
  r.text = "No log is written: " + why;
  FormCentredMessageDlg(r);
}

void StartLogging(const std::string& name) {
  // Logging writes only into an existing file: the one asked for is made.
  std::string why;
  if (!MakeLogFile(name, why)) return WarnNoLog("cannot use " + name + ": " + why);
  ForceLogging(name);
  StartLogSection();
}

bool IsSwitch(const std::string& p) {
  if (p.size() != 2 || p == "\\\\" || p == "//") return false;
  return p[0] == '-' || p[0] == '/' || p[0] == '\\';
}

uint16_t SwitchFlag(char c) {
  switch (c) {
    case 'C':
      return params_flag::kC;
    case 'K':
      return params_flag::kK;
    case 'W':
      return params_flag::kW;
    case 'I':
      return params_flag::kI;
    case 'G':
      return params_flag::kG;
    case 'F':
      return params_flag::kF;
    default:
      return 0;
  }
}

std::string Extension(const std::string& filename) {
  const std::string name = ExtractFileName(filename);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : LowerCase(name.substr(dot));
}

}  // namespace

TMVParamsFound ParseParameters(const std::vector<std::string>& params, int32_t& consumed) {
  TMVParamsFound r;
  r.tool_wanted = 21;
  for (size_t i = consumed < 0 ? 0 : static_cast<size_t>(consumed); i < params.size(); ++i) {
    const std::string& p = params[i];
    if (p.empty()) continue;
    ++consumed;
    if (p == "/log" || p == "--log") {
      std::string name;
      if (i + 1 < params.size()) {
        name = params[++i];
        ++consumed;
      } else {
        try {
          name = SuiteTempFolder() + "/MVlog.txt";
        } catch (const std::exception& e) {
          WarnNoLog(e.what());
        }
      }
      if (!name.empty()) StartLogging(name);
      r.logfilename = LogFilename();
      r.parms_found |= params_flag::kLog;
      continue;
    }
    if (IsSwitch(p)) {
      r.parms_found |= SwitchFlag(p[1]);
      continue;
    }
    if ((r.parms_found & params_flag::kToolName) == 0) {
      for (uint8_t tool = 0; tool < tool_count; ++tool) {
        if (p == ToolShortExeName(tool)) {
          r.parms_found |= params_flag::kToolName;
          r.tool_wanted = tool;
          break;
        }
      }
    }
    if (!r.formatted_params.empty()) r.formatted_params += ' ';
    r.formatted_params += p;
  }
  return r;
}

void RefreshLoggingState() {
  SetLogFilename(GetLogFilename());
  SetLoggingWanted(GetLogging());
}

uint8_t ListTypeOfExtension(const std::string& filename) {
  const std::string ext = Extension(filename);
  if (ext == ".base_pairs") return lt_skeins;
  if (ext == ".stats") return lt_statistics;
  for (const char* e : {".tokens", ".types", ".markup", ".base_index", ".base_index_sk"})
    if (ext == e) return lt_corpus_index;
  return lt_none;
}

int ToolOfListType(uint8_t list_type) {
  switch (list_type) {
    case lt_statistics:
    case lt_corpus_index:
    case lt_relations:
      return 0;
    case lt_skeins:
      return tool_skein;
    default:
      return -1;
  }
}

TMVStored_File_rec ResolveStartFile(const std::string& name) {
  if (Logging()) AddToLogFile("parameter: \"" + name + "\"");
  TMVStored_File_rec rec;
  rec.Clear();
  if (!DriveAndFileExist(name)) {
    if (Logging()) AddToLogFile("cannot find: " + name);
    return rec;
  }
  rec.filename = Trim(name);
  if (Logging()) AddToLogFile("file found: " + rec.filename);
  const uint8_t by_ext = ListTypeOfExtension(rec.filename);
  if (ToolOfListType(by_ext) == current_tool) {
    TMVStored_File_rec probe = rec;
    rec.list_type = IsAMorvane32BitFile(probe) ? by_ext : static_cast<uint8_t>(lt_none);
  } else if (Extension(rec.filename) == ".zip") {
    rec.list_type = lt_none;  // no batch archives here
  } else {
    rec.list_type = by_ext;
  }
  if (Logging()) {
    const int tool = ToolOfListType(by_ext);
    AddEntryToLogFile(
        {"file to open: " + rec.filename, "type = " + ListTypeSignatureText(rec.list_type),
         "tool = " + (tool < 0 ? std::string() : Tool_Name(static_cast<uint8_t>(tool)))});
  }
  return rec;
}

TIdentifyResult IdentifyFile(const std::string& filename, const std::vector<uint8_t>& tools) {
  TIdentifyResult r;
  TMVStored_File_rec rec;
  rec.filename = filename;
  const bool suite_file = IsAMorvane32BitFile(rec);
  r.list_type = rec.list_type;
  if (suite_file) {
    for (uint8_t tool : tools) {
      if (ToolOfListType(rec.list_type) == tool) {
        r.identified = true;
        return r;
      }
    }
    const int owner = ToolOfListType(rec.list_type);
    r.message = MsgFmt("MVWrongToolForFile", filename,
                       owner < 0 ? std::string("?") : Tool_Name(static_cast<uint8_t>(owner)));
    return r;
  }
  // A file with the suite's signature value but a list type this version
  // does not know is outdated; anything else is not a suite file.
  TCheckSignature sig;
  bool outdated = false;
  try {
    TFileStream f(filename, fmOpenReadShared);
    outdated = f.Read(&sig, sizeof sig) == sizeof sig && sig.signature == kSuiteSignature;
  } catch (const std::exception&) {
    outdated = false;
  }
  r.message = MsgFmt(outdated ? "MVIsntACurrentMvaneFile" : "MVIsntMvaneFile", filename);
  return r;
}

}  // namespace skein
