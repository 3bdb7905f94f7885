/*
 * Walks the records backwards so that each record's next occurrence is already known when the
 * record is reached.
 */
#include "index/token_chains.h"

#include <algorithm>
#include <vector>

#include "index/index_records.h"
#include "runtime/stream.h"
#include "runtime/yield.h"

namespace skein {

void LinkTokenChains(TFileStream& tokens, int32_t n_records, uint32_t n_types,
                     int32_t block_records) {
  // With 0, lo would equal hi and the loop would never end.
  if (block_records < 1) block_records = 1;
  std::vector<int32_t> next(n_types, -1);
  std::vector<TTokensFileRec> block(static_cast<size_t>(std::min(n_records, block_records)));
  int32_t hi = n_records;
  while (hi > 0) {
    // 10 records in blocks of 4 go as [6,10), [2,6), [0,2).
    int32_t lo = hi > block_records ? hi - block_records : 0;
    int64_t pos = kHeaderSize + kTokenRecSize * lo;
    int64_t bytes = kTokenRecSize * (hi - lo);
    if (tokens.ReadAt(pos, block.data(), bytes) != bytes)
      throw EStreamError("cannot read back " + tokens.FileName());
    for (int32_t i = hi - 1; i >= lo; --i) {
      TTokensFileRec& r = block[static_cast<size_t>(i - lo)];
      uint32_t w = r.WordNumber();
      if (w >= n_types) throw EMorvane(tokens.FileName() + ": word number out of range");
      // A word at records 2, 5 and 9: 9 gets -1, 5 gets 9, 2 gets 5.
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
