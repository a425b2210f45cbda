// Fixed pools of plain records. A record is live while its first field (`active`) is nonzero; a
// spawn takes the free record with the lowest index, and a spawn into a full pool is dropped.
// Freeing clears only `active`: the other fields keep their values until the record is taken.
#pragma once

#include <cstddef>

// The free record with the lowest index, or null when every record is live.
template <typename Record, std::size_t Count>
Record* TakeFreeRecord(Record (&pool)[Count]) {
  for (Record& record : pool) {
    if (record.active == 0) return &record;
  }
  return nullptr;
}

// Frees every record of the pool.
template <typename Record, std::size_t Count>
void FreeAll(Record (&pool)[Count]) {
  for (Record& record : pool) record.active = 0;
}
