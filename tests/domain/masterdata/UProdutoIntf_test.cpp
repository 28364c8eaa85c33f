/*
 * Checks the small helpers for units of measure and weights, and the slot that holds a product's
 * extra data object. The slot is given a class descriptor and a product, makes an object of that
 * class, and keeps it until another class, or none, is asked for. Two small classes defined here
 * stand in for real ones: one counts its loads and carries a text, the other only differs in
 * class. No database is involved, and the products are mere addresses used for identity.
 */
#include "domain/masterdata/UProdutoIntf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts its loads and carries a value the copy must take along.
class TParticularidadesContadas : public TParticularidadesProduto {
    DOV_PARTICULARIDADES(TParticularidadesContadas, TParticularidadesProduto)
public:
    using TParticularidadesProduto::TParticularidadesProduto;
    int Cargas = 0;
    std::string Registro;

    // The count is what shows whether the slot made and loaded an object or handed back the one it
    // had.
    void Carrega() override { ++Cargas; }
    double GetPrecoMaximoConsumidor() override { return 99.5; }
    // The cast is unchecked, so dest must already be of this class. CopiaPara meets that by
    // remaking a destination of another class before the values are copied.
    void AssignTo(TParticularidadesProduto& dest) const override {
        static_cast<TParticularidadesContadas&>(dest).Registro = Registro;
    }
};

class TOutrasParticularidades : public TParticularidadesProduto {
    DOV_PARTICULARIDADES(TOutrasParticularidades, TParticularidadesProduto)
public:
    using TParticularidadesProduto::TParticularidadesProduto;
};

// A product face that only stands for itself: the objects keep it.
IProduto* Produto(int n) { return reinterpret_cast<IProduto*>(uintptr_t(0x1000 * n)); }

}  // namespace

TEST(UndMedida, MontaTakesTheTextUpToTheFirstBlank) {
    struct Caso {
        std::string Texto;
        double Fator;
        TUndMedidaRec Esperado;
    };
    // The factor is passed through and not read from the text, as the 0.5 beside KG shows. A text
    // that begins with a blank yields an empty name, since the part before the first blank is
    // empty.
    const Caso casos[] = {
        {"CX 12", 12, {"CX", 12}},
        {"UN", 1, {"UN", 1}},
        {"KG  GRANEL", 0.5, {"KG", 0.5}},
        {"", 0, {"", 0}},
        {" CX", 3, {"", 3}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(MontaUndMedida(c.Texto, c.Fator), c.Esperado) << c.Texto;
    }
}

// Name and factor are completed separately, an empty name and a factor of 0 each counting as
// missing: KG with 0 keeps its name and takes only the 1.
TEST(UndMedida, CompletaFillsEachEmptyPartFromTheDefault) {
    struct Caso {
        TUndMedidaRec Principal;
        TUndMedidaRec Esperado;
    };
    const TUndMedidaRec padrao{"UN", 1};
    const Caso casos[] = {
        {{"", 0}, {"UN", 1}},
        {{"KG", 0}, {"KG", 1}},
        {{"", 6}, {"UN", 6}},
        {{"CX", 12}, {"CX", 12}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(CompletaUndMedida(c.Principal, padrao), c.Esperado) << c.Principal.Nome << " " << c.Principal.Fator;
    }
}

TEST(UndMedida, MontaPesoKeepsGrossThenNet) {
    TPesoProduto peso = MontaPeso(2.5, 2.25);
    EXPECT_EQ(peso.PesoBruto, 2.5);
    EXPECT_EQ(peso.PesoLiquido, 2.25);
}

TEST(Particularidades, TheClassAlreadyHeldIsReturnedWithoutLoadingAgain) {
    TParticularidadesDoProduto slot;
    TParticularidadesProduto* primeiro = slot.Cria(TParticularidadesContadas::ClassInfo(), Produto(1));
    ASSERT_NE(primeiro, nullptr);
    auto* contadas = dynamic_cast<TParticularidadesContadas*>(primeiro);
    ASSERT_NE(contadas, nullptr);
    EXPECT_EQ(contadas->Cargas, 1);
    EXPECT_EQ(contadas->Produto(), Produto(1));
    EXPECT_EQ(contadas->Classe(), TParticularidadesContadas::ClassInfo());

    EXPECT_EQ(slot.Cria(TParticularidadesContadas::ClassInfo(), Produto(1)), primeiro);
    EXPECT_EQ(contadas->Cargas, 1);
}

TEST(Particularidades, AnotherClassReplacesTheObjectAndNoClassFreesIt) {
    TParticularidadesDoProduto slot;
    slot.Cria(TParticularidadesContadas::ClassInfo(), Produto(1));
    // The slot now holds a new object, so the pointer returned by the first call must not be used
    // after this line.
    TParticularidadesProduto* outro = slot.Cria(TOutrasParticularidades::ClassInfo(), Produto(1));
    ASSERT_NE(outro, nullptr);
    EXPECT_EQ(outro->Classe(), TOutrasParticularidades::ClassInfo());
    EXPECT_TRUE(outro->InheritsFrom(TParticularidadesProduto::ClassInfo()));
    EXPECT_EQ(slot.Get(), outro);

    EXPECT_EQ(slot.Cria(nullptr, Produto(1)), nullptr);
    EXPECT_EQ(slot.Get(), nullptr);
}

TEST(Particularidades, TheRegistryIsEmptySoNoProductHasRegisteredParticularities) {
    const UProdutoIntf::TRegistroParticularidades& registro = UProdutoIntf::RegistroParticularidades();
    EXPECT_EQ(registro.Count(), 0);
    TParticularidadesDoProduto slot;
    slot.Cria(TParticularidadesContadas::ClassInfo(), Produto(1));  // one of the caller's, not registered
    // The range runs past both ends of the small product types, so an out-of-range type must also
    // answer null. The price stays 0 although the object in the slot would answer 99.5: only a
    // registered class counts.
    for (int tipo = -1; tipo <= 10; ++tipo) {
        EXPECT_EQ(registro.Classe(tipo), nullptr) << tipo;
        EXPECT_EQ(slot.Registradas(5, tipo, Produto(1)), nullptr) << tipo;
        EXPECT_EQ(slot.PrecoMaximoConsumidor(5, tipo, Produto(1)), 0) << tipo;
    }
    EXPECT_NE(slot.Get(), nullptr);  // the caller's object stays
}

TEST(Particularidades, ACopyRemakesTheDestinationsObjectWithTheSameClass) {
    TParticularidadesDoProduto origem;
    auto* dados = static_cast<TParticularidadesContadas*>(
        origem.Cria(TParticularidadesContadas::ClassInfo(), Produto(1)));
    dados->Registro = "MS-123";

    TParticularidadesDoProduto vazio;
    // The destination was empty, so the copy makes an object there, bound to the product given
    // here and not to the source's.
    origem.CopiaPara(vazio, Produto(2));
    auto* copia = dynamic_cast<TParticularidadesContadas*>(vazio.Get());
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(copia->Registro, "MS-123");
    EXPECT_EQ(copia->Produto(), Produto(2));  // over its own product

    TParticularidadesDoProduto deOutraClasse;
    deOutraClasse.Cria(TOutrasParticularidades::ClassInfo(), Produto(3));
    origem.CopiaPara(deOutraClasse, Produto(3));
    ASSERT_NE(dynamic_cast<TParticularidadesContadas*>(deOutraClasse.Get()), nullptr);

    // The same class is kept and copied into.
    dados->Registro = "MS-456";
    // Keeping the pointer proves that the object was reused, not remade. It is also why copia,
    // taken from the first copy, can still be read below.
    TParticularidadesProduto* mantido = vazio.Get();
    origem.CopiaPara(vazio, Produto(2));
    EXPECT_EQ(vazio.Get(), mantido);
    EXPECT_EQ(copia->Registro, "MS-456");

    // Nothing to copy leaves the destination as it is.
    TParticularidadesDoProduto nenhum;
    nenhum.CopiaPara(vazio, Produto(2));
    EXPECT_EQ(vazio.Get(), mantido);
}
