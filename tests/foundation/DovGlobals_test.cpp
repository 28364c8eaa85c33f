/*
 * Checks the global company pointer and the name tables with a fake company. The pointer is set,
 * read through the interface and cleared, and the tables are looked up by numeric code.
 */
#include "foundation/DovGlobals.h"

#include <gtest/gtest.h>

namespace {

// A company as the master-data model will answer for it.
class FakeEmpresa : public IEmpresa {
public:
    std::string GetRazaoSocial() override { return "LOJA LTDA"; }
    std::string GetNomeFantasia() override { return "LOJA"; }
    std::string GetPessoa() override { return "J"; }
    std::string GetCPFCNPJ() override { return "11222333000181"; }
    std::string GetRGIE() override { return ""; }
    std::string GetIMunicipal() override { return ""; }
    std::string GetCNAE() override { return ""; }
    uint8_t GetCRT() override { return 2; }
    // A company may answer with no address, so the pointer can be null.
    IEndereco* GetEndereco() override { return nullptr; }
    int32_t GetCodigo() override { return 1; }
    uint8_t GetTipo() override { return 8; }
    bool GetCreditoOutorgado() override { return true; }
    std::vector<std::string> GetSegmentosMercadoria() override { return {"A", "B"}; }
};

TEST(DovGlobals, CurrentCompanyIsABorrowedReference) {
    EXPECT_EQ(EmpresaAtual, nullptr);
    FakeEmpresa empresa;
    EmpresaAtual = &empresa;
    EXPECT_EQ(EmpresaAtual->GetCodigo(), 1);
    // The company's type is the index into the table: 8 gives the ninth name.
    EXPECT_EQ(SegmentosEmpresa[EmpresaAtual->GetTipo()], "Farmácia");
    // The fake lives on this test's stack, so the global must be cleared before it goes.
    EmpresaAtual = nullptr;
}

TEST(DovGlobals, NameTablesByCode) {
    EXPECT_EQ(SegmentosEmpresa.front(), "Padrão");
    EXPECT_EQ(SegmentosEmpresa.back(), "Sindicato");
    EXPECT_EQ(ModelosImpressora[6], "Epson P2");
    EXPECT_EQ(ModelosImpressora.back(), "Externo");
}

}  // namespace
