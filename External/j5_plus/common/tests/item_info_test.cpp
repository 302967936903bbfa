#include "common/item_info.h"
#include "common/serial_data.h"
#include "serial_form_check.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace {

using j5_plus::common::CItemInfo;
using j5_plus::common::CItemInfoList;
using j5_plus::common::CSerialData;

CItemInfo Item(uint32_t ui32Code, const std::string& name, bool bEnable)
{
    CItemInfo item;
    item.SetItemCode(ui32Code);
    item.SetName(name);
    item.SetEnable(bEnable);
    return item;
}

CItemInfoList ThreeItems()
{
    CItemInfoList list;
    list.Add(Item(0x01020304, "Run", true));
    list.Add(Item(7, "", false));
    list.Add(Item(0xFFFFFFFF, "耐久", true));
    return list;
}

TEST(ItemInfo, SerialForms)
{
    j5_test::ExpectSerialForm(CItemInfo(), j5_test::DataFile("item_default.hex"));
    j5_test::ExpectSerialForm(Item(5, "ab", true), j5_test::DataFile("item_ab.hex"));
}

TEST(ItemInfoList, SerialForms)
{
    j5_test::ExpectSerialForm(CItemInfoList(), j5_test::DataFile("item_list_empty.hex"));
    j5_test::ExpectSerialForm(ThreeItems(), j5_test::DataFile("item_list_three.hex"));
}

TEST(ItemInfo, NullBufferFails)
{
    CItemInfo item = Item(1, "x", true);
    EXPECT_FALSE(item.Serialize(nullptr));
    EXPECT_EQ(item, Item(1, "x", true));
    CItemInfoList list = ThreeItems();
    EXPECT_FALSE(list.Serialize(nullptr));
    EXPECT_EQ(list, ThreeItems());
}

TEST(ItemInfo, EqualityLooksAtEveryField)
{
    const CItemInfo a = Item(5, "ab", true);
    EXPECT_TRUE(a == a);
    EXPECT_EQ(a, Item(5, "ab", true));
    EXPECT_NE(a, Item(5, "ab", false));
    EXPECT_NE(a, Item(6, "ab", true));
    EXPECT_NE(a, Item(5, "aB", true));
    EXPECT_NE(Item(5, std::string("a\0b", 3), true), Item(5, "a", true));
}

TEST(ItemInfo, MoveTakesTheNameAndResetsTheSource)
{
    CItemInfo src = Item(9, "name", true);
    CItemInfo moved(std::move(src));
    EXPECT_EQ(moved, Item(9, "name", true));
    EXPECT_EQ(src, CItemInfo());
    CItemInfo target = Item(1, "old", false);
    target = std::move(moved);
    EXPECT_EQ(target, Item(9, "name", true));
    EXPECT_EQ(moved, CItemInfo());
    target = target;  // self-assignment keeps the item
    EXPECT_EQ(target, Item(9, "name", true));
    target.Clear();
    EXPECT_EQ(target, CItemInfo());
}

TEST(ItemInfoList, ListOperations)
{
    CItemInfoList list;
    EXPECT_EQ(list.GetNum(), 0u);
    CItemInfo item = Item(3, "three", true);
    list.Add(item);
    list.Add(Item(3, "three again", false));  // codes may repeat
    EXPECT_EQ(list.GetNum(), 2u);
    EXPECT_EQ(list[0], item);
    EXPECT_EQ(list.GetElmByIndex(1), Item(3, "three again", false));
    list[1].SetEnable(true);
    EXPECT_TRUE(list.GetElmByIndex(1).GetEnable());

    CItemInfo out = Item(99, "untouched", false);
    EXPECT_TRUE(list.GetElmByIndex(0, &out));
    EXPECT_EQ(out, item);
    out = Item(99, "untouched", false);
    EXPECT_FALSE(list.GetElmByIndex(2, &out));
    EXPECT_EQ(out, Item(99, "untouched", false));
    EXPECT_FALSE(list.GetElmByIndex(0, nullptr));
    // A position past the end never reaches memory outside the list.
    EXPECT_THROW((void)list[2], std::out_of_range);
    EXPECT_THROW((void)std::as_const(list).GetElmByIndex(UINT64_MAX), std::out_of_range);

    list.Clear();
    EXPECT_EQ(list.GetNum(), 0u);
}

TEST(ItemInfoList, CopyMoveAndCompare)
{
    const CItemInfoList three = ThreeItems();
    CItemInfoList copy(three);
    EXPECT_EQ(copy, three);
    copy[2].SetEnable(false);
    EXPECT_NE(copy, three);  // items differing only in the flag
    CItemInfoList shorter;
    shorter.Add(Item(0x01020304, "Run", true));
    EXPECT_NE(shorter, three);

    CItemInfoList moved(std::move(copy));
    EXPECT_EQ(copy.GetNum(), 0u);
    EXPECT_EQ(moved.GetNum(), 3u);
    CItemInfoList target = ThreeItems();
    target = std::move(shorter);
    EXPECT_EQ(target.GetNum(), 1u);
    EXPECT_EQ(shorter.GetNum(), 0u);
    target = three;
    EXPECT_EQ(target, three);
}

TEST(ItemInfoList, ReadFailingInTheThirdItemLeavesTheListEmpty)
{
    j5_test::Bytes bytes = j5_test::DataFile("item_list_three.hex");
    bytes.resize(bytes.size() - 3);  // cut inside the third item's name
    CSerialData in = j5_test::Received(bytes);
    CItemInfoList list = ThreeItems();
    EXPECT_FALSE(list.Serialize(&in));
    EXPECT_EQ(list.GetNum(), 0u);
}

// A count from outside is checked against the bytes that remain before anything is made.
TEST(ItemInfoList, HugeCountIsRefusedBeforeAllocating)
{
    const j5_test::Bytes bytes = j5_test::HexBytes("01 00 00 00  FF FF FF FF FF FF FF 7F"
                                                   "01 00 00 00  05 00 00 00  00 00 00 00  01");
    CSerialData in = j5_test::Received(bytes);
    CItemInfoList list = ThreeItems();
    EXPECT_FALSE(list.Serialize(&in));
    EXPECT_EQ(list.GetNum(), 0u);

    // Two items announced, bytes for exactly one short item and twelve more: refused as well.
    const j5_test::Bytes twoShort = j5_test::HexBytes("01 00 00 00  02 00 00 00 00 00 00 00"
                                                      "01 00 00 00  05 00 00 00  00 00 00 00  01"
                                                      "00 00 00 00 00 00 00 00 00 00 00 00");
    CSerialData in2 = j5_test::Received(twoShort);
    EXPECT_FALSE(list.Serialize(&in2));
    EXPECT_EQ(list.GetNum(), 0u);
}

}  // namespace
