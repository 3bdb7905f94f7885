#include "index/token_chains.h"

#include <vector>

#include "index/index_records.h"
#include "runtime/stream.h"
#include "runtime/yield.h"

namespace skein {

namespace {
constexpr int32_t kBlockRecords = 1 << 18;  // 4 MiB
}  // namespace

void LinkTokenChains(TFileStream& tokens, int32_t n_records, uint32_t n_types) {
  std::vector<int32_t> next(n_types, -1);
  std::vector<TTokensFileRec> block(static_cast<size_t>(std::min(n_records, kBlockRecords)));
  int32_t hi = n_records;
  while (hi > 0) {
    int32_t lo = hi > kBlockRecords ? hi - kBlockRecords : 0;
    int64_t pos = kHeaderSize + kTokenRecSize * lo;
    int64_t bytes = kTokenRecSize * (hi - lo);
    if (tokens.ReadAt(pos, block.data(), bytes) != bytes)
      throw EStreamError("cannot read back " + tokens.FileName());
    for (int32_t i = hi - 1; i >= lo; --i) {
      TTokensFileRec& r = block[static_cast<size_t>(i - lo)];
      uint32_t w = r.WordNumber();
      if (w >= n_types) throw EMorvane(tokens.FileName() + ": word number out of range");
      r.next_known_token = next[w];
      next[w] = i;
    }
    tokens.Seek(pos);
    tokens.WriteBuffer(block.data(), bytes);
    tokens.Flush();
    MyYieldProcess();
    hi = lo;
  }
}

}  // namespace skein
