/*
 * Checks that the emitter view over a fiscal note passes the note's values through untouched and
 * reads them afresh at each call. Both tests start from the same sample note and reach the address
 * through the emitter.
 */
#include "domain/masterdata/UEmitenteNFe.h"

#include "platform/NFeEmitente.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The values are untidy on purpose of comparison: outer spaces, lower case, leading zeros and a
// punctuated phone number would all expose a getter that trims or reformats.
TEmit EmitenteDaNota() {
    TEmit emit;
    emit.CNPJCPF = "11222333000181";
    emit.xNome = " Distribuidora Exemplo Ltda ";  // as the document has it
    emit.xFant = "exemplo";
    emit.IE = "131234567";
    emit.IEST = "00123";
    emit.IM = "4567 ";
    emit.CNAE = "4639701";
    emit.CRT = 3;
    emit.EnderEmit.xLgr = "Av. das Torres";
    emit.EnderEmit.nro = "s/n";
    emit.EnderEmit.xCpl = " SALA 2";
    emit.EnderEmit.xBairro = "Jardim Imperial";
    emit.EnderEmit.cMun = 5103403;
    emit.EnderEmit.xMun = "Cuiabá";
    emit.EnderEmit.UF = "MT";
    // As a number, a CEP that begins with zero has just seven digits.
    emit.EnderEmit.CEP = 1310100;
    emit.EnderEmit.cPais = 1058;
    emit.EnderEmit.xPais = "Brasil";
    emit.EnderEmit.fone = "(65) 3322-1100";
    return emit;
}

}  // namespace

TEST(EmitenteNFeTest, EveryGetterGivesTheDocumentsValueUnchanged) {
    const TEmit emit = EmitenteDaNota();
    TEmitenteNFe emitente(emit);
    // Reading through the base class exercises the virtual getters that callers use.
    const TEmitenteAdapter& adapter = emitente;
    EXPECT_EQ(adapter.CNPJCPF(), "11222333000181");
    EXPECT_EQ(adapter.RazaoSocial(), " Distribuidora Exemplo Ltda ");
    EXPECT_EQ(adapter.IE(), "131234567");
    EXPECT_EQ(adapter.IEST(), "00123");
    EXPECT_EQ(adapter.NomeFantasia(), "exemplo");
    EXPECT_EQ(adapter.CRT(), 3);
    EXPECT_EQ(adapter.IM(), "4567 ");
    EXPECT_EQ(adapter.CNAE(), "4639701");

    const TEnderecoEmitente& endereco = adapter.Endereco();
    EXPECT_EQ(endereco.Logradouro(), "Av. das Torres");
    EXPECT_EQ(endereco.Numero(), "s/n");
    EXPECT_EQ(endereco.Complemento(), " SALA 2");
    EXPECT_EQ(endereco.Bairro(), "Jardim Imperial");
    EXPECT_EQ(endereco.CodigoMunicipio(), 5103403);
    EXPECT_EQ(endereco.Municipio(), "Cuiabá");
    EXPECT_EQ(endereco.UF(), "MT");
    EXPECT_EQ(endereco.CEP(), 1310100);
    EXPECT_EQ(endereco.CodigoPais(), 1058);
    EXPECT_EQ(endereco.Pais(), "Brasil");
    EXPECT_EQ(endereco.Fone(), "(65) 3322-1100");
}

TEST(EmitenteNFeTest, TheViewsReadTheNoteAsItIsNowAndLeaveItIntact) {
    TEmit emit = EmitenteDaNota();
    {
        // The view refers to this note, so the note must outlive it; the block destroys the view
        // first.
        auto emitente = std::make_unique<TEmitenteNFe>(emit);
        emit.xNome = "OUTRO NOME";
        emit.EnderEmit.UF = "SP";
        EXPECT_EQ(emitente->RazaoSocial(), "OUTRO NOME");  // a view, not a copy
        EXPECT_EQ(emitente->Endereco().UF(), "SP");
    }
    TEmit esperado = EmitenteDaNota();
    esperado.xNome = "OUTRO NOME";
    esperado.EnderEmit.UF = "SP";
    // The expected note is built anew with the same two edits, so any other change made by the
    // view or its destruction would show.
    EXPECT_EQ(emit, esperado);
}
