/*
 * Checks who owns the address part of an emitter view. A counting address is handed to a minimal
 * emitter, read through the base class, and must be destroyed once, together with the emitter.
 */
#include "domain/masterdata/UEmitenteAdapter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An address view that says when it goes.
class TEnderecoContado : public TEnderecoEmitente {
public:
    // The counter belongs to the test and is held by reference, so it can still be read once the
    // address is gone.
    explicit TEnderecoContado(int& liberados) : FLiberados(liberados) {}
    ~TEnderecoContado() override { ++FLiberados; }
    std::string Logradouro() const override { return "RUA A"; }
    std::string Numero() const override { return "1"; }
    std::string Complemento() const override { return {}; }
    std::string Bairro() const override { return "CENTRO"; }
    int32_t CodigoMunicipio() const override { return 5103403; }
    std::string Municipio() const override { return "CUIABA"; }
    std::string UF() const override { return "MT"; }
    int32_t CEP() const override { return 78005000; }
    int32_t CodigoPais() const override { return 1058; }
    std::string Pais() const override { return "BRASIL"; }
    std::string Fone() const override { return {}; }

private:
    int& FLiberados;
};

class TEmitenteFixo : public TEmitenteAdapter {
public:
    // The address is moved into the base class, which becomes its sole owner.
    explicit TEmitenteFixo(int& liberados) : TEmitenteAdapter(std::make_unique<TEnderecoContado>(liberados)) {}
    std::string CNPJCPF() const override { return "11222333000181"; }
    std::string RazaoSocial() const override { return "FORNECEDOR LTDA"; }
    std::string IE() const override { return {}; }
    std::string IEST() const override { return {}; }
    std::string NomeFantasia() const override { return {}; }
    uint8_t CRT() const override { return 2; }
    std::string IM() const override { return {}; }
    std::string CNAE() const override { return {}; }
};

}  // namespace

TEST(EmitenteAdapterTest, TheAddressViewGoesWithTheEmitterView) {
    int liberados = 0;
    {
        // The inner block ends the emitter's life before the final count is read.
        TEmitenteFixo emitente(liberados);
        TEmitenteAdapter& adapter = emitente;
        EXPECT_EQ(adapter.Endereco().UF(), "MT");
        EXPECT_EQ(&adapter.Endereco(), &emitente.Endereco());  // the same view every time
        EXPECT_EQ(liberados, 0);
    }
    // A count of 0 would mean the address leaked, and 2 that it was freed twice.
    EXPECT_EQ(liberados, 1);
}
