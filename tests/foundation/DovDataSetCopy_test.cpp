/*
 * Moves rows between an in-memory dataset and an object's published properties, in both
 * directions, and checks how names, types and NULL are treated. TFicha publishes its properties
 * through a table of names, and defineFields builds columns that match them by name. The load test
 * reads two rows into one object; the store test fills an object and lets ObjectToDataSet append
 * the row. The last test covers the lookups that find a field or fall back to a default.
 */
#include "foundation/DovDataSetCopy.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// Colours travel as their ordinal: a 2 in the row loads as Vermelho and Verde is stored as 1, so
// reordering these names breaks the tests.
enum class TCor { Azul, Verde, Vermelho };

class TFicha : public TPersistent {
    DOV_CLASS(TFicha, TPersistent)
public:
    static void PublishProperties(TPropertyTable& p) {
        p.Add("Codigo", &TFicha::Codigo);
        p.Add("Nome", &TFicha::GetNome, &TFicha::SetNome);
        p.Add("Tipo", &TFicha::Tipo);
        p.Add("Ativo", &TFicha::Ativo);
        p.Add("Cor", &TFicha::Cor);
        p.Add("Preco", &TFicha::Preco);
        p.Add("Peso", &TFicha::Peso);
        p.AddReadOnly("Rotulo", &TFicha::Rotulo);
    }
    const std::string& GetNome() const { return FNome; }
    // The added "!" shows that a value came through the setter: "ANA" reads back as "ANA!", and
    // NULL as "!".
    void SetNome(const std::string& value) { FNome = value + "!"; }
    std::string Rotulo() const { return "R" + std::to_string(Codigo); }

    int Codigo = 0;
    char Tipo = 'F';
    bool Ativo = false;
    TCor Cor = TCor::Azul;
    Currency Preco;
    double Peso = 0;

private:
    std::string FNome;
};

void defineFields(TMemDataSet& ds) {
    // "codigo" and "NOME" differ in case from the properties, so the match must ignore case. Sobra
    // has no property and stays NULL when an object is stored.
    ds.SetFieldDefs({{"codigo", TFieldType::ftInteger},
                     {"NOME", TFieldType::ftString, 20},
                     {"Tipo", TFieldType::ftString, 1},
                     {"Ativo", TFieldType::ftString, 1},
                     {"Cor", TFieldType::ftInteger},
                     {"Preco", TFieldType::ftCurrency},
                     {"Peso", TFieldType::ftFloat},
                     {"Rotulo", TFieldType::ftString, 10},
                     {"Sobra", TFieldType::ftString, 10}});
}

TEST(DataSetCopy, RowIntoPublishedPropertiesByName) {
    TMemDataSet ds;
    defineFields(ds);
    ds.AppendRow({7, "ANA", "J", "S", 2, Currency::FromScaled(123450), 1.5, "ignorado", "x"});
    ds.AppendRow({Variant::Null(), Variant::Null(), Variant::Null(), "N", Variant::Null(), Variant::Null(),
                  Variant::Null(), Variant::Null(), Variant::Null()});
    ds.Open();
    TFicha f;
    LoadObjectFromDataSet(f, ds);
    EXPECT_EQ(f.Codigo, 7);
    EXPECT_EQ(f.GetNome(), "ANA!") << "through the setter";
    EXPECT_EQ(f.Tipo, 'J');
    EXPECT_TRUE(f.Ativo) << "\"S\" is true";
    EXPECT_EQ(f.Cor, TCor::Vermelho);
    EXPECT_EQ(f.Preco, Currency::FromScaled(123450));
    EXPECT_DOUBLE_EQ(f.Peso, 1.5);
    ds.Next();
    // The object still holds the first row's values, so a NULL that was skipped instead of loaded
    // would show here.
    LoadObjectFromDataSet(f, ds);
    EXPECT_EQ(f.Codigo, 0) << "NULL gives the empty value";
    EXPECT_EQ(f.GetNome(), "!");
    EXPECT_FALSE(f.Ativo);
    EXPECT_EQ(f.Preco, Currency());
}

TEST(DataSetCopy, UnreadableValueRaises) {
    TMemDataSet ds;
    ds.SetFieldDefs({{"Codigo", TFieldType::ftString, 5}});
    // The text column accepts "abc"; the error comes when the value is converted for the integer
    // property.
    ds.AppendRow({"abc"});
    ds.Open();
    TFicha f;
    EXPECT_THROW(LoadObjectFromDataSet(f, ds), EVariantTypeCastError);
}

TEST(DataSetCopy, PropertiesIntoANewRow) {
    TFicha f;
    f.Codigo = 3;
    f.SetNome("BIA");
    f.Tipo = 'E';
    f.Ativo = true;
    f.Cor = TCor::Verde;
    f.Preco = Currency(10);
    f.Peso = 2.25;
    TMemDataSet ds;
    defineFields(ds);
    ds.Open();
    ObjectToDataSet(ds, f);
    ds.First();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("Codigo").AsInteger(), 3);
    EXPECT_EQ(ds.FieldByName("Nome").AsString(), "BIA!");
    EXPECT_EQ(ds.FieldByName("Tipo").AsString(), "E");
    EXPECT_EQ(ds.FieldByName("Cor").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("Preco").AsCurrency(), Currency(10));
    EXPECT_DOUBLE_EQ(ds.FieldByName("Peso").AsFloat(), 2.25);
    EXPECT_EQ(ds.FieldByName("Rotulo").AsString(), "R3");
    EXPECT_TRUE(ds.FieldByName("Sobra").IsNull());
}

TEST(DataSetCopy, FieldLookups) {
    TMemDataSet ds;
    ds.SetFieldDefs({{"A", TFieldType::ftInteger}, {"B", TFieldType::ftString, 3}});
    ds.AppendRow({Variant::Null(), "b"});
    ds.Open();
    EXPECT_EQ(FieldValueDef(ds, "A", 5).AsInteger(), 5) << "NULL";
    EXPECT_EQ(FieldValueDef(ds, "Z", "z").AsString(), "z") << "missing";
    EXPECT_EQ(FieldValueDef(ds, "b", "z").AsString(), "b");
    TField* field = nullptr;
    EXPECT_TRUE(TryFindField(ds, "a", field));
    EXPECT_EQ(field->FieldName(), "A");
    EXPECT_FALSE(TryFindField(ds, "Z", field));
    EXPECT_EQ(FindAnyField(ds, {"X", "Y"}), nullptr);
    // The order of the names passed in decides, not the column order: B is returned although A is
    // the first column.
    EXPECT_EQ(FindAnyField(ds, {"X", "B", "A"})->FieldName(), "B");
}

}  // namespace
