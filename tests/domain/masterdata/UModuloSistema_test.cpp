#include "domain/masterdata/UModuloSistema.h"

#include <gtest/gtest.h>

TEST(ModuloAtivo, NoModuleIsActive) {
    for (int value = 0; value < ModuloCount; ++value) {
        EXPECT_FALSE(ModuloAtivo(value)) << value;
        EXPECT_FALSE(ModuloAtivo(TModulo(value))) << value;
    }
    EXPECT_FALSE(ModuloAtivo(-1));
    EXPECT_FALSE(ModuloAtivo(ModuloCount));
}

TEST(NomeModulo, NamesFollowTheModuleValues) {
    // Other units ask for modules by number (27 the cash register, 18 the
    // cost centres), so the enumeration must keep the table's order.
    struct Case {
        TModulo Modulo;
        int Value;
        const char* Nome;
    } cases[] = {
        {TModulo::Geral, 0, "Geral"},
        {TModulo::CentroCusto, 18, "Centro de Custo"},
        {TModulo::Registradora, 27, "Registradora"},
        {TModulo::VendaConsignada, 53, "Venda Consignada / Condicional"},
        {TModulo::Manutencao, 60, "Manutenção"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(int(c.Modulo), c.Value);
        EXPECT_EQ(NomeModulo(c.Modulo), c.Nome);
    }
    EXPECT_EQ(NomeModulo(TModulo(61)), "");
}

namespace {

class TModuloContador : public TModuloSistema {
public:
    int Passos = 0;
    void Inicia() override { Passos += 1; }
    void Finaliza() override {
        Passos += 10;
        TModuloSistema::Finaliza();
    }
};

}  // namespace

TEST(TModuloSistema, HooksDispatchToTheModule) {
    TModuloContador modulo;
    TModuloSistema& base = modulo;
    base.Inicia();
    base.Executa();
    base.Finaliza();
    EXPECT_EQ(modulo.Passos, 11);
    EXPECT_EQ(base._Release(), -1);  // not counted: an interface reference never frees it
}
