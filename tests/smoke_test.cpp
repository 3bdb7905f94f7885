/*
 * Fails if a changed field alters either settings record's size.
 */
#include <gtest/gtest.h>

#include "runtime/settings_records.h"

TEST(Records, Sizes) {
  EXPECT_EQ(sizeof(skein::textsett_rec32), 3028u);
  EXPECT_EQ(sizeof(skein::wordlist_index_settings_rec), 3352u);
}
