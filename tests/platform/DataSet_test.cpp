#include "platform/DataSet.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

TMemDataSet& sample(TMemDataSet& ds) {
    ds.SetFieldDefs({{"Codigo", TFieldType::ftInteger},
                     {"Nome", TFieldType::ftString, 60},
                     {"Valor", TFieldType::ftBCD, 0, 15, 4},
                     {"Nascimento", TFieldType::ftDate},
                     {"Ativo", TFieldType::ftBoolean}});
    ds.AppendRow({1, "José", Currency::FromScaled(12345), TDateTime(45000.0), "S"});
    ds.AppendRow({2, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
    ds.AppendRow({3, "", 7.5, TDateTime(1.0), false});
    ds.Open();
    return ds;
}

TEST(MemDataSet, NavigatesAndReadsTypedFieldsWithNulls) {
    TMemDataSet ds;
    sample(ds);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "José");
    EXPECT_EQ(ds.FieldByName("valor").AsCurrency().Scaled(), 12345);
    EXPECT_TRUE(ds.FieldByName("Ativo").AsBoolean());
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("Nome").IsNull());
    EXPECT_EQ(ds.FieldByName("Nome").AsString(), "");
    EXPECT_EQ(ds.FieldByName("Valor").AsCurrency().Scaled(), 0);
    EXPECT_TRUE(ds.FieldByName("Nascimento").Value().IsNull());
    ds.Next();
    EXPECT_FALSE(ds.FieldByName("Nome").IsNull());  // an empty text is not NULL
    EXPECT_EQ(ds.FieldByName("Valor").AsCurrency().Scaled(), 75000);
    EXPECT_FALSE(ds.Eof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.FindField("Outro"), nullptr);
    EXPECT_THROW(ds.FieldByName("Outro"), Exception);
}

TEST(MemDataSet, EmptyResultIsAtEndAtOnce) {
    TMemDataSet ds;
    ds.SetFieldDefs({{"A", TFieldType::ftString, 10}});
    ds.Open();
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.FieldByName("A").IsNull());
}

TEST(MemDataSet, RefusesRowsThatDoNotFit) {
    TMemDataSet ds;
    ds.SetFieldDefs({{"N", TFieldType::ftInteger}});
    EXPECT_THROW(ds.AppendRow({1, 2}), Exception);
    TMemDataSet other;
    other.SetFieldDefs({{"N", TFieldType::ftInteger}});
    EXPECT_THROW(other.AppendRow({"abc"}), EVariantTypeCastError);
}

}  // namespace
