// Linking the tokens of each word type into its chain.
//
// The records of ".tokens" are written in text order with next_known_token
// = -1. LinkTokenChains then sets every record's next_known_token to the
// index of the next record of the same word number (-1 at the type's last
// one). It reads the records in large blocks from the last block to the
// first, keeps for each word number the index of the nearest later
// occurrence seen so far, fills the block and writes it back in place: two
// sequential passes over the file, no per-token seeks, memory of 4 bytes per
// word type plus one block.
#pragma once

#include <cstdint>

namespace skein {

class TFileStream;

constexpr int32_t kChainBlockRecords = 1 << 18;  // 4 MiB of records per block

// Records [0, n_records) at offset 61 of `tokens`; every word number (bits
// 0-27) must be below n_types. Raises EStreamError on a short read or write
// and EMorvane on a word number out of range.
void LinkTokenChains(TFileStream& tokens, int32_t n_records, uint32_t n_types,
                     int32_t block_records = kChainBlockRecords);

}  // namespace skein
