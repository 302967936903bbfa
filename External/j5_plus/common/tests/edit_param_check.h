#pragma once

// Checks shared by the tests of the edit parameter records. Each test file describes its
// records with an `EditParamTraits` specialization: a populated record, its fixture, one
// change of each field, and a way to put a NaN into a double field.

#include "common/serial_data.h"
#include "serial_form_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace j5_test {

template <typename T>
struct EditParamTraits;

template <typename T>
class EditParamRecord : public ::testing::Test {
};

TYPED_TEST_SUITE_P(EditParamRecord);

TYPED_TEST_P(EditParamRecord, PopulatedSerialForm)
{
    using Traits = EditParamTraits<TypeParam>;
    ExpectSerialForm(Traits::Populated(), DataFile(Traits::kFixture));
}

// A later version is read as long as the fields follow in the first version's layout.
TYPED_TEST_P(EditParamRecord, AnyVersionIsRead)
{
    using Traits = EditParamTraits<TypeParam>;
    Bytes bytes = DataFile(Traits::kFixture);
    bytes[0] = 0x02;
    j5_plus::common::CSerialData in = Received(bytes);
    TypeParam rec;
    ASSERT_TRUE(rec.Serialize(&in));
    EXPECT_EQ(rec, Traits::Populated());
}

TYPED_TEST_P(EditParamRecord, NullBufferFails)
{
    TypeParam rec = EditParamTraits<TypeParam>::Populated();
    EXPECT_FALSE(rec.Serialize(nullptr));
    EXPECT_EQ(rec, EditParamTraits<TypeParam>::Populated());
}

// Each change of one field makes the records differ, so no field is left out of equality.
TYPED_TEST_P(EditParamRecord, EveryFieldCountsInEquality)
{
    using Traits = EditParamTraits<TypeParam>;
    const TypeParam pop = Traits::Populated();
    const std::vector<std::function<void(TypeParam&)>> changes = Traits::Changes();
    ASSERT_FALSE(changes.empty());
    for (size_t i = 0; i < changes.size(); ++i) {
        TypeParam changed = pop;
        changes[i](changed);
        EXPECT_FALSE(changed == pop) << "change " << i;
        EXPECT_TRUE(changed != pop) << "change " << i;
    }
    EXPECT_FALSE(pop == TypeParam());
}

TYPED_TEST_P(EditParamRecord, CopyMoveAndClear)
{
    using Traits = EditParamTraits<TypeParam>;
    const TypeParam pop = Traits::Populated();
    TypeParam copy(pop);
    EXPECT_EQ(copy, pop);
    TypeParam assigned;
    assigned = pop;
    EXPECT_EQ(assigned, pop);
    // Every field is copied: each changed copy stays changed through another copy.
    for (const auto& change : Traits::Changes()) {
        TypeParam changed = pop;
        change(changed);
        TypeParam again;
        again = changed;
        EXPECT_EQ(again, changed);
        EXPECT_EQ(TypeParam(changed), changed);
    }

    TypeParam moved(std::move(copy));
    EXPECT_EQ(moved, pop);
    EXPECT_EQ(copy, TypeParam());
    TypeParam target;
    target = std::move(moved);
    EXPECT_EQ(target, pop);
    EXPECT_EQ(moved, TypeParam());
    target.Clear();
    EXPECT_EQ(target, TypeParam());
}

// Doubles compare exactly: a NaN equals nothing, not even a copy with the same bits.
TYPED_TEST_P(EditParamRecord, NanEqualsNothingButTheSameObject)
{
    TypeParam rec = EditParamTraits<TypeParam>::Populated();
    EditParamTraits<TypeParam>::SetNaN(rec);
    const TypeParam& self = rec;
    EXPECT_TRUE(rec == self);
    const TypeParam copy = rec;
    EXPECT_FALSE(copy == rec);
    EXPECT_TRUE(copy != rec);
}

REGISTER_TYPED_TEST_SUITE_P(EditParamRecord, PopulatedSerialForm, AnyVersionIsRead, NullBufferFails,
                            EveryFieldCountsInEquality, CopyMoveAndClear, NanEqualsNothingButTheSameObject);

}  // namespace j5_test
