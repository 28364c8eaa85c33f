/*
 * Drives an in-memory table through its life: SetFieldDefs gives the columns, AppendRow adds rows,
 * Open puts the cursor on the first one, and the fields read whatever row the cursor is on. Fields
 * are found by name without regard to case, and they travel with their columns when tables are
 * swapped or moved. Generation is a number that changes whenever a field found earlier may no
 * longer be right. The remaining tests pin down which values are refused, when, and with what
 * message.
 */
#include "platform/DataSet.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Fills ds with a complete row, a row that is NULL except for its key, and a row with an empty
// text and a plain double for the money column. Currency counts ten-thousandths, so
// FromScaled(12345) is 1.2345, and the text "S" in the boolean column reads as true. The table is
// returned open on the first row.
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
    // On the second row NULL reads as empty text or as zero, so only IsNull tells it from a real
    // empty value.
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("Nome").IsNull());
    EXPECT_EQ(ds.FieldByName("Nome").AsString(), "");
    EXPECT_EQ(ds.FieldByName("Valor").AsCurrency().Scaled(), 0);
    EXPECT_TRUE(ds.FieldByName("Nascimento").Value().IsNull());
    ds.Next();
    EXPECT_FALSE(ds.FieldByName("Nome").IsNull());  // an empty text is not NULL
    EXPECT_EQ(ds.FieldByName("Valor").AsCurrency().Scaled(), 75000);
    // Standing on the last row is not yet the end. Only the Next that finds no further row sets
    // Eof, and the cursor then stays on row 3.
    EXPECT_FALSE(ds.Eof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    // For an unknown name FindField returns null, while FieldByName throws and so can return a
    // reference.
    EXPECT_EQ(ds.FindField("Outro"), nullptr);
    EXPECT_THROW(ds.FieldByName("Outro"), Exception);
}

// With no rows a loop that runs until Eof does nothing. RecNo is 0, since real rows count from 1,
// and a field can still be found and reads as NULL.
TEST(MemDataSet, EmptyResultIsAtEndAtOnce) {
    TMemDataSet ds;
    ds.SetFieldDefs({{"A", TFieldType::ftString, 10}});
    ds.Open();
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.FieldByName("A").IsNull());
}

// Refuses more values than columns, and a text that an integer column cannot convert. That second
// refusal comes at AppendRow; a fixed-point column instead keeps such a text until it is read as
// money.
TEST(MemDataSet, RefusesRowsThatDoNotFit) {
    TMemDataSet ds;
    ds.SetFieldDefs({{"N", TFieldType::ftInteger}});
    EXPECT_THROW(ds.AppendRow({1, 2}), Exception);
    TMemDataSet other;
    other.SetFieldDefs({{"N", TFieldType::ftInteger}});
    EXPECT_THROW(other.AppendRow({"abc"}), EVariantTypeCastError);
}

// Case is ignored for accented letters as well, so "DESCRIÇÃO" finds "Descrição", but names are
// not trimmed: "Codigo " finds nothing.
TEST(MemDataSet, FindsFieldsByNameWithoutRegardToCase) {
    TMemDataSet ds;
    ds.SetFieldDefs({{"Codigo", TFieldType::ftInteger},
                     {"Descrição", TFieldType::ftString, 10},
                     {"codigo", TFieldType::ftInteger},  // the same name again: the first field answers
                     {"OBS_1", TFieldType::ftString, 10}});
    struct Caso {
        const char* nome;
        int indice;
    } casos[] = {
        {"Codigo", 0}, {"CODIGO", 0}, {"cOdIgO", 0}, {"DESCRIÇÃO", 1}, {"descrição", 1}, {"obs_1", 3},
        {"Descricao", -1},  // an accent is not a case
        {"Codig", -1},      {"Codigo ", -1}, {"", -1},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(ds.FieldIndex(caso.nome), caso.indice) << caso.nome;
        TField* field = ds.FindField(caso.nome);
        // FindField and FieldIndex must agree: a null field goes with -1, and a found one reports
        // the same index.
        EXPECT_EQ(field == nullptr ? -1 : field->Index(), caso.indice) << caso.nome;
    }

    // New fields replace the index; a closed data set finds nothing.
    ds.SetFieldDefs({{"Outro", TFieldType::ftString, 10}});
    EXPECT_EQ(ds.FieldIndex("codigo"), -1);
    EXPECT_EQ(ds.FieldIndex("OUTRO"), 0);
    ds.Close();
    EXPECT_EQ(ds.FieldIndex("Outro"), -1);
}

// Code that holds on to a field can compare this number to learn whether it must look the field up
// again.
TEST(MemDataSet, GenerationChangesWhenTheFieldsMayHaveChanged) {
    TMemDataSet ds;
    uint64_t inicial = ds.Generation();
    sample(ds);
    uint64_t definido = ds.Generation();
    EXPECT_NE(definido, inicial);
    // Rows and navigation keep the fields, and so the generation.
    ds.Next();
    ds.EmptyDataSet();
    // A row shorter than the columns is accepted: one value here for five fields.
    ds.AppendRow({9});
    ds.Open();
    EXPECT_EQ(ds.Generation(), definido);
    ds.Close();
    EXPECT_NE(ds.Generation(), definido);
    // Closing must give a fresh number, not go back to the one the table had before its fields
    // were defined.
    EXPECT_NE(ds.Generation(), inicial);

    // Two data sets never share one, also one made where another was freed.
    uint64_t anterior;
    {
        TMemDataSet primeiro;
        anterior = primeiro.Generation();
    }
    // The first table is gone by now and this one may take its address, so a number drawn from the
    // address or from a fixed start could repeat.
    TMemDataSet segundo;
    EXPECT_NE(segundo.Generation(), anterior);
}

TEST(MemDataSet, SwapAndMoveHandTheRowsOverWhole) {
    TMemDataSet a;
    sample(a);
    a.Next();  // on the second row
    // Taken before the swap, to show below that the very same object moves to the other table.
    TField* nomeDeA = a.FindField("Nome");
    TMemDataSet b;
    b.SetFieldDefs({{"X", TFieldType::ftString, 5}});
    b.AppendRow({"x"});
    b.Open();
    uint64_t geracaoA = a.Generation(), geracaoB = b.Generation();

    a.Swap(b);
    // Both numbers must change, since each table now holds the other's columns, although neither
    // had SetFieldDefs called again.
    EXPECT_NE(a.Generation(), geracaoA);
    EXPECT_NE(b.Generation(), geracaoB);
    ASSERT_EQ(b.RecordCount(), 3);
    EXPECT_EQ(b.RecNo(), 2);  // the position goes with the rows
    EXPECT_TRUE(b.FieldByName("nome").IsNull());
    // The field object went with its column and reads its new owner.
    EXPECT_EQ(b.FindField("Nome"), nomeDeA);
    // Moving the cursor of b is what changes the row nomeDeA reads: the field now follows its new
    // table.
    b.First();
    EXPECT_EQ(nomeDeA->AsString(), "José");
    EXPECT_EQ(b.FieldByName("Valor").AsCurrency().Scaled(), 12345);
    EXPECT_EQ(b.FindField("X"), nullptr);
    ASSERT_EQ(a.RecordCount(), 1);
    EXPECT_EQ(a.FieldByName("x").AsString(), "x");
    EXPECT_EQ(a.FindField("Nome"), nullptr);

    // Moving leaves the data set moved from closed and empty.
    TMemDataSet c(std::move(b));
    // The new table takes over the rows, the five columns and the open state together.
    EXPECT_EQ(c.RecordCount(), 3);
    EXPECT_EQ(c.FieldCount(), 5);
    EXPECT_TRUE(c.Active());
    EXPECT_EQ(b.FieldCount(), 0);
    EXPECT_EQ(b.RecordCount(), 0);
    EXPECT_FALSE(b.Active());
    EXPECT_EQ(b.FindField("Nome"), nullptr);

    // This table has a column and a row of its own but was never opened. The assignment must
    // discard both and bring the open state along, so that Last and the reads below work.
    TMemDataSet d;
    d.SetFieldDefs({{"Velho", TFieldType::ftInteger}});
    d.AppendRow({1});
    uint64_t geracaoD = d.Generation();
    d = std::move(c);
    EXPECT_NE(d.Generation(), geracaoD);
    EXPECT_EQ(d.FindField("Velho"), nullptr);
    d.Last();
    EXPECT_EQ(d.FieldByName("Codigo").AsInteger(), 3);
    EXPECT_EQ(d.FieldByName("Nascimento").AsDateTime().Value(), 1.0);
    EXPECT_EQ(c.FieldCount(), 0);
    EXPECT_EQ(c.RecordCount(), 0);
    // A data set that was moved from takes new fields as before.
    c.SetFieldDefs({{"N", TFieldType::ftInteger}});
    c.AppendRow({5});
    c.Open();
    EXPECT_EQ(c.FieldByName("n").AsInteger(), 5);
}

// A value a fixed-point field cannot hold is kept as its text; it refuses
// only when read as money, and the refusal names the column and the value.
TEST(MemDataSet, AValueFixedPointCannotHoldIsKeptUntilRead) {
    // The values go in as text, double and Currency. The last one comes back as "0,0007", with all
    // its decimals, although the column is declared with 18, 2.
    TMemDataSet ds;
    ds.SetFieldDefs({{"Codigo", TFieldType::ftInteger}, {"Preco", TFieldType::ftBCD, 0, 18, 2}});
    // The text is expected from AsString in every case; fits tells whether AsCurrency succeeds or
    // throws.
    const struct {
        Variant value;
        const char* text;  // AsString
        bool fits;
    } rows[] = {
        {Variant("1,5"), "1,5", true},
        {Variant("99999999999999999999,99"), "99999999999999999999,99", false},
        {Variant(1e300), "1E+300", false},
        {Variant("abc"), "abc", false},
        {Variant(Currency::FromScaled(7)), "0,0007", true},
    };
    for (const auto& r : rows) {
        ASSERT_NO_THROW(ds.AppendRow({1, r.value})) << r.text;
    }
    ds.Open();
    for (const auto& r : rows) {
        EXPECT_EQ(ds.FieldByName("Preco").AsString(), r.text);
        if (r.fits) {
            EXPECT_NO_THROW(ds.FieldByName("Preco").AsCurrency()) << r.text;
        } else {
            try {
                ds.FieldByName("Preco").AsCurrency();
                // Reached only when the read did not throw.
                ADD_FAILURE() << "read as money: " << r.text;
            } catch (const Exception& e) {
                EXPECT_NE(e.Message().find(std::string("(coluna Preco, valor \"") + r.text + "\")"),
                          std::string::npos)
                    << e.Message();
            }
        }
        // The table of cases and the cursor advance together, so r always describes the current
        // row.
        ds.Next();
    }
    ds.EmptyDataSet();
    ds.AppendRow({2, Variant("5")});
    ds.Open();
    EXPECT_EQ(ds.FieldByName("Preco").AsCurrency(), Currency(5)) << "emptied, nothing kept";
}

// Every conversion of a field names its column and the value it refused.
TEST(MemDataSet, AFieldsConversionRefusalNamesTheColumnAndTheValue) {
    TMemDataSet ds;
    ds.SetFieldDefs({{"Codigo", TFieldType::ftString, 10}});
    ds.AppendRow({"A1"});
    ds.Open();
    TField& f = ds.FieldByName("codigo");
    const std::string contexto = "(coluna Codigo, valor \"A1\")";
    // The plus sign turns each lambda into a plain function pointer. Without it the five would
    // have different types and could not share one braced list.
    for (auto le : {+[](TField& x) { (void)x.AsInteger(); }, +[](TField& x) { (void)x.AsLargeInt(); },
                    +[](TField& x) { (void)x.AsFloat(); }, +[](TField& x) { (void)x.AsCurrency(); },
                    +[](TField& x) { (void)x.AsDateTime(); }}) {
        try {
            le(f);
            ADD_FAILURE() << "converted";
        } catch (const EConvertError& e) {
            // rfind with position 0 matches only at the start of the message, so this is a prefix
            // test.
            EXPECT_EQ(e.Message().rfind("Não foi possível converter variante do tipo (String)", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(contexto), std::string::npos) << e.Message();
            // The first and the last occurrence are at the same place only if the column and value
            // appear once, which catches context added again by an outer conversion.
            EXPECT_EQ(e.Message().find(contexto), e.Message().rfind(contexto)) << "named once";
        }
    }
}

}  // namespace
