#include "platform/BoletoBancario.h"

#include <gtest/gtest.h>

#include <string>

using namespace BoletoBancario;
using SysUtils::EncodeDate;

namespace {

TACBrTitulo& TituloDe(TACBrBoleto& boleto, const std::string& nossoNumero, Currency valor, TDateTime vencimento,
                      TDateTime emissao) {
    TACBrTitulo& titulo = boleto.CriarTituloNaLista();
    titulo.SetNossoNumero(nossoNumero);
    titulo.ValorDocumento = valor;
    titulo.Vencimento = vencimento;
    titulo.DataDocumento = emissao;
    return titulo;
}

}  // namespace

TEST(BoletoBancario, TipoCobrancaDoNumeroConheceSicrediEUnicred) {
    TACBrBoleto boleto;
    EXPECT_EQ(boleto.TipoCobrancaDoNumero(748), TACBrTipoCobranca::cobSicred);
    EXPECT_EQ(boleto.TipoCobrancaDoNumero(136), TACBrTipoCobranca::cobUnicredES);
    EXPECT_EQ(boleto.TipoCobrancaDoNumero(1), TACBrTipoCobranca::cobBancoDoBrasil);
    EXPECT_THROW(boleto.TipoCobrancaDoNumero(999), EACBrBancoDesconhecido);
}

// The check-digit rules on small inputs worked by hand.
TEST(BoletoBancario, DigitosVerificadores) {
    struct Caso {
        std::string Digitos;
        int Modulo10;
    } casos10[] = {
        {"1", 8},       // 1x2 = 2; 10 - 2
        {"5", 9},       // 5x2 = 10 -> 1+0 = 1; 10 - 1
        {"0", 0},       // sum 0: 10 - 0 = 10, written 0
        {"19", 0},      // 9x2 = 18 -> 9, 1x1 = 1; 10; 10 - 0 = 10 -> 0
        {"748911262", 8},  // Sicredi field 1 below
    };
    for (const Caso& caso : casos10) {
        EXPECT_EQ(Modulo10(caso.Digitos), caso.Modulo10) << caso.Digitos;
    }
    // General digit: 11 - remainder, with 1 in place of 0, 10 and 11.
    const std::string zeros(42, '0');
    EXPECT_EQ(DigitoGeralCodigoBarras(zeros + "0"), 1);  // remainder 0 -> 11 -> 1
    EXPECT_EQ(DigitoGeralCodigoBarras(zeros + "6"), 1);  // 6x2 = 12, remainder 1 -> 10 -> 1
    EXPECT_EQ(DigitoGeralCodigoBarras(zeros + "1"), 9);  // 1x2 = 2 -> 11 - 2
    EXPECT_EQ(DigitoGeralCodigoBarras(zeros + "5"), 1);  // 5x2 = 10 -> 11 - 10 = 1 (a true 1)
    // Weights go back to 2 after 9: "1" followed by eight zeros weighs 2.
    EXPECT_EQ(Modulo11Resto("100000000"), 2);
    EXPECT_EQ(Modulo11Resto("10000000"), 9);
}

TEST(BoletoBancario, FatorVencimentoRecomecaEm2025) {
    struct Caso {
        TDateTime Data;
        std::string Fator;
    } casos[] = {
        {EncodeDate(2000, 7, 3), "1000"},    // 07/10/1997 + 1000 days
        {EncodeDate(2025, 2, 21), "9999"},   // the last of the first run
        {EncodeDate(2025, 2, 22), "1000"},   // the restart
        {EncodeDate(2026, 5, 20), "1452"},   // 1000 + 365 + 28 + 31 + 28
        {EncodeDate(2027, 1, 15), "1692"},   // 1000 + 365 + 327
        {TDateTime(), "0000"},               // no due date
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(FatorVencimento(caso.Data), caso.Fator) << double(caso.Data);
    }
}

// Sicredi (748), agency 0165, post 02, beneficiary 00623, issued in 2026,
// sequence 1, 150.00 due on 15/01/2027.
//
// Nosso número: year "26", byte "2", sequence "00001" -> "26200001"; its
// digit is modulo 11 over agency + post + beneficiary + those 8 digits,
// "0165020062326200001", weights 2..9 from the right:
//   1x2 + 2x7 + 6x8 + 2x9 + 3x2 + 2x3 + 6x4 + 2x7 + 5x9 + 6x2 + 1x3
//   = 2+14+48+18+6+6+24+14+45+12+3 = 192; 192 mod 11 = 5; 11 - 5 = 6
// -> "262000016", printed "26/200001-6".
// Free field: "1" (registered) "1" (simple wallet) "262000016" "0165" "02"
// "00623" "1" (amount printed) "0" = "112620000160165020062310"; modulo 11:
//   reversed 0,1,3,2,6,0,0,2,0,5,6,1,0,6,1,0,0,0,0,2,6,2,1,1 x 2..9
//   = 3+12+10+36+18+15+24+5+42+8+10+36+14+8+9 = 250; 250 mod 11 = 8;
//   11 - 8 = 3 -> "1126200001601650200623103".
// Bar code: "748" "9" factor "1692" amount "0000015000" + free field, 43
// digits whose products sum to 565; 565 mod 11 = 4; 11 - 4 = 7:
//   "74897169200000150001126200001601650200623103".
// Digitable line: field 1 "7489"+"11262" -> modulo 10 sum 42 -> 8;
// field 2 "0000160165" -> sum 13 -> 7; field 3 "0200623103" -> sum 25 -> 5;
// then the general digit 7 and factor + amount.
TEST(BoletoBancario, SicrediCasoCalculadoAMao) {
    TACBrBoleto boleto;
    boleto.Banco.Numero = 748;
    boleto.Banco.TipoCobranca = TACBrTipoCobranca::cobSicred;
    boleto.Cedente.Agencia = "0165";
    boleto.Cedente.AgenciaDigito = "02";
    boleto.Cedente.CodigoCedente = "00623";
    TACBrTitulo& titulo =
        TituloDe(boleto, "1", Currency(150), EncodeDate(2027, 1, 15), EncodeDate(2026, 12, 17));

    EXPECT_EQ(boleto.MontarCampoNossoNumero(titulo), "26/200001-6");
    EXPECT_EQ(boleto.MontarCampoLivre(titulo), "1126200001601650200623103");
    std::string codigo = boleto.MontarCodigoBarras(titulo);
    EXPECT_EQ(codigo, "74897169200000150001126200001601650200623103");
    EXPECT_EQ(boleto.MontarLinhaDigitavel(codigo), "74891.12628 00001.601657 02006.231035 7 16920000015000");
}

// Unicred (136), agency 0101, account 12345-6, sequence 12345, 1,234.56 due
// on 20/05/2026.
//
// Nosso número: "0000012345", modulo 11 with weights 2..9 from the right:
//   5x2 + 4x3 + 3x4 + 2x5 + 1x6 = 50; 50 mod 11 = 6; 11 - 6 = 5
// -> "00000123455", printed "0000012345-5".
// Free field: agency "0101", account with digit "0000123456", nosso número
// with digit "00000123455".
// Bar code: "136" "9" factor "1452" amount "0000123456" + free field; the
// products of the 43 digits sum to 503; 503 mod 11 = 8; 11 - 8 = 3.
// Digitable line: "1369"+"01010" -> modulo 10 sum 19 -> 1; "0001234560"
// -> sum 21 -> 9; "0000123455" -> sum 22 -> 8.
TEST(BoletoBancario, UnicredCasoCalculadoAMao) {
    TACBrBoleto boleto;
    boleto.Banco.Numero = 136;
    boleto.Banco.TipoCobranca = TACBrTipoCobranca::cobUnicredES;
    boleto.Cedente.Agencia = "0101";
    boleto.Cedente.Conta = "12345";
    boleto.Cedente.ContaDigito = "6";
    TACBrTitulo& titulo =
        TituloDe(boleto, "12345", Currency::FromScaled(12345600), EncodeDate(2026, 5, 20), EncodeDate(2026, 5, 1));

    EXPECT_EQ(boleto.MontarCampoNossoNumero(titulo), "0000012345-5");
    EXPECT_EQ(boleto.MontarCampoLivre(titulo), "0101000012345600000123455");
    std::string codigo = boleto.MontarCodigoBarras(titulo);
    EXPECT_EQ(codigo, "13693145200001234560101000012345600000123455");
    EXPECT_EQ(boleto.MontarLinhaDigitavel(codigo), "13690.10101 00012.345609 00001.234558 3 14520000123456");
}

TEST(BoletoBancario, RegrasQueOBancoRecusa) {
    TACBrBoleto sicredi;
    sicredi.Banco.Numero = 748;
    sicredi.Banco.TipoCobranca = TACBrTipoCobranca::cobSicred;
    TACBrTitulo& titulo = sicredi.CriarTituloNaLista();
    EXPECT_THROW(titulo.SetNossoNumero("123456"), EACBrBoleto);  // Sicredi takes 5
    EXPECT_NO_THROW(titulo.SetNossoNumero("12345"));

    TACBrBoleto unicred;
    unicred.Banco.TipoCobranca = TACBrTipoCobranca::cobUnicredES;
    EXPECT_THROW(unicred.CriarTituloNaLista().SetNossoNumero("12345678901"), EACBrBoleto);

    // A bank whose layout the component does not know refuses the title.
    TACBrBoleto itau;
    itau.Banco.Numero = 341;
    itau.Banco.TipoCobranca = TACBrTipoCobranca::cobItau;
    EXPECT_THROW(itau.CriarTituloNaLista().SetNossoNumero("1"), EACBrBoleto);

    EXPECT_THROW(sicredi.MontarLinhaDigitavel("123"), EACBrBoleto);
    EXPECT_THROW(sicredi.MontarLinhaDigitavel(std::string(43, '0') + "x"), EACBrBoleto);

    // An amount of more than ten digits of cents does not fit the bar code.
    sicredi.Cedente.Agencia = "0165";
    sicredi.Cedente.AgenciaDigito = "02";
    sicredi.Cedente.CodigoCedente = "00623";
    titulo.Vencimento = EncodeDate(2027, 1, 15);
    titulo.DataDocumento = EncodeDate(2026, 12, 17);
    titulo.ValorDocumento = Currency(int64_t(100000000));
    EXPECT_THROW(sicredi.MontarCodigoBarras(titulo), EACBrBoleto);
}
