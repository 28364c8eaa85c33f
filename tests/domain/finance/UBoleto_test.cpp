// Boletos of receivable instalments against the target schema: issuing
// through the Sicredi collection of account 1, the title's codes and
// instructions, re-issuing and cancelling, and the rows read back.
#include "domain/finance/UBoleto.h"

#include "domain/finance/UCobrancaBancaria.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UTipoDocumento.h"
#include "domain/masterdata/UCliente.h"
#include "foundation/DovFirebird.h"
#include "foundation/UCatalogoParametros.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"
#include "tests/domain/finance/BancosFixture.h"
#include "tests/support/StartupServices.h"

#include <string>

namespace {

// Arguments run year, month, day, the reverse of the dates in the messages.
TDateTime Dia(int ano, int mes, int dia) { return SysUtils::EncodeDate(ano, mes, dia); }

// Prepares one client (10), one account (1) turned into a Sicredi account, and one document type
// (5) whose collection settings drive the numbers in the tests. Tests change those settings by SQL
// and then build a boleto, which loads them again.
class BoletoTest : public BancosTest {
protected:
    void SetUp() override {
        // The base must run first: account 1 has to exist by then, since an UPDATE that matches no
        // row changes nothing and reports no error.
        BancosTest::SetUp();
        Exec("INSERT INTO TGerPessoa (IdPessoa, Nome, Fantasia) VALUES (10, 'MARIA SOUZA', 'LOJA DA MARIA')");
        Exec("UPDATE TCtaConta SET Banco = '748', Agencia = '0165', AgenciaDigito = '02' WHERE IdConta = 1");
        Exec("INSERT INTO TRecDocumentoTipo (Empresa, IdTipo, Descricao, EmiteBoleto) VALUES (1, 5, 'BOLETO', 'S')");
        // The worked amounts below rest on these settings: interest of 1 and a fine of 2 percent,
        // and a counter at 0, so that the first boleto issued gets number 1.
        Exec("INSERT INTO TCtaContaCobranca (Empresa, IdConta, IdTipoDocumento, BoletoCedenteCodigoCedente, "
             "PercentualJuros, PercentualMulta, LayoutArqRemessa, Mensagem, BoletoNossoNumero) "
             "VALUES (1, 1, 5, '00623', 1, 2, '400', 'Não receber após 30 dias', 0)");
    }

    // A stored receivable of client 10: one instalment of valor due on
    // 20/05/2026; its id.
    int Parcela(Currency valor) {
        auto conta = TContaReceber::Create();
        conta->IdCliente = 10;
        conta->Emissao = Dia(2026, 3, 10);
        conta->Valor = valor;
        conta->Documento = "NF 9";
        conta->AdicionaParcelas({{Dia(2026, 5, 20), valor}});
        conta->Save();
        // Save does not hand back the instalment's id, so the highest one is read; this finds the
        // new instalment as long as ids grow with each save.
        return Value("SELECT MAX(IdParcela) FROM TRecParcela WHERE Parcela = 1");
    }

    // Builds the boleto from the stored instalment and document type without issuing it: no bank
    // number is drawn, so tests that fill a title set NossoNumeroSeq themselves.
    std::unique_ptr<TBoleto> BoletoDe(int idParcela) {
        auto parcela = TParcelaReceber::Create();
        parcela->Carrega(idParcela);
        auto tipo = TTipoDocumento::Create();
        tipo->Load(5);
        return TBoleto::Create(*parcela, *tipo, UBoleto::OrigemSistema);
    }

    TestSupport::StartupServices Servicos;
};

}  // namespace

// A text that matches no origin falls back to OrigemSistema instead of raising, which loading a
// stored boleto relies on.
TEST(BoletoCodigos, OrigensESituacoes) {
    EXPECT_EQ(UBoleto::OrigemDeTexto("IBA"), UBoleto::OrigemInternetBanking);
    EXPECT_EQ(UBoleto::OrigemDeTexto("AJU"), UBoleto::OrigemImportacao);
    EXPECT_EQ(UBoleto::OrigemDeTexto("XYZ"), UBoleto::OrigemSistema);
    EXPECT_EQ(UBoleto::TextoDeOrigem(UBoleto::OrigemImportacao), "AJU");
    EXPECT_EQ(UBoleto::NomeDaSituacao(7), "Remessa Gerada");
    EXPECT_EQ(UBoleto::NomeDaFormaEntrega(2), "Whatsapp");
}

// GeraBoleto does the whole issue in one call: it draws the next number, stores the boleto, writes
// the number to the instalment, advances the counter of the settings and queues the register
// occurrence.
TEST_F(BoletoTest, EmiteOBoletoDaParcelaComOsNumerosDoBanco) {
    int idParcela = Parcela(Currency(200));
    auto boleto = TBoleto::GeraBoleto(idParcela, 5);
    ASSERT_TRUE(boleto);
    EXPECT_EQ(boleto->IdBoleto, 1);
    EXPECT_EQ(boleto->NossoNumeroSeq, "1");
    EXPECT_EQ(boleto->Valor, Currency(200));
    EXPECT_EQ(boleto->IdContaFinanceira, 1);
    EXPECT_EQ(boleto->Sacado.Nome, "MARIA SOUZA");
    // Sicredi: two digits of the year, byte 2, the sequence in 5 digits and
    // the check digit; the line starts with bank and currency and ends with
    // the amount.
    ASSERT_EQ(boleto->NossoNumero.size(), 9u);
    // Skips the two year digits and stops before the check digit: "2" followed by sequence 1 in
    // five digits gives "200001".
    EXPECT_EQ(boleto->NossoNumero.substr(2, 6), "200001");
    ASSERT_EQ(boleto->LinhaDigitavel.size(), 47u);
    EXPECT_EQ(boleto->LinhaDigitavel.substr(0, 4), "7489");
    // The last ten of the 47 digits are the amount in centavos: 200.00 is 20000, padded to
    // "0000020000".
    EXPECT_EQ(boleto->LinhaDigitavel.substr(37), "0000020000");

    EXPECT_EQ(Text("SELECT NossoNumero FROM TRecParcela WHERE IdParcela = " + std::to_string(idParcela)),
              boleto->NossoNumero);
    EXPECT_EQ(Value("SELECT BoletoNossoNumero FROM TCtaContaCobranca WHERE IdTipoDocumento = 5"), 1);
    // Four columns are compared in one string: origin "NOR", situation 0, person type "F", then
    // the digit line.
    EXPECT_EQ(Text("SELECT Origem || Situacao || sacado_tipo_pessoa || LinhaDigitavel FROM TCobBoleto WHERE IdBoleto = 1"),
              "NOR0F" + boleto->LinhaDigitavel);
    // The occurrence table keeps a register kind (0) as NULL.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCobRemessaOcorrencia WHERE IdBoleto = 1 AND COALESCE(Tipo, 0) = 0"), 1);
}

TEST_F(BoletoTest, UmaParcelaEmParteBaixadaTemBoletoDoPendente) {
    int idParcela = Parcela(Currency(100));
    Exec("UPDATE TRecParcela SET ValorBaixado = 40 WHERE IdParcela = " + std::to_string(idParcela));
    // The boleto charges what is still open, 100 less the 40 already paid, not the face value of
    // the instalment.
    EXPECT_EQ(BoletoDe(idParcela)->Valor, Currency(60));
}

TEST_F(BoletoTest, DescontoDeAntecipacao) {
    int idParcela = Parcela(Currency(150));
    // The setting and the boleto number the kinds differently: setting 1 is a percentage and
    // becomes 2, setting 0 is a fixed amount and becomes 1. Both cases come to 3.00, since 2% of
    // 150 is 3.
    struct Caso {
        int TipoNasConfiguracoes;
        double Desconto;
        uint8_t TipoDesconto;
    } casos[] = {{1, 2, 2}, {0, 3, 1}};
    for (const Caso& caso : casos) {
        // The update has to precede BoletoDe, which loads the document type with its settings anew
        // in each round.
        Exec("UPDATE TCtaContaCobranca SET DiasDescontoAntecipacao = 5, TipoDesconto = " +
             std::to_string(caso.TipoNasConfiguracoes) + ", DescontoAntecipacao = " + std::to_string(int(caso.Desconto)));
        auto boleto = BoletoDe(idParcela);
        EXPECT_EQ(boleto->TipoDesconto, caso.TipoDesconto);
        EXPECT_EQ(boleto->AntecipacaoValor, Currency(3));
        // Five days before the due date of 20/05 is 15/05.
        EXPECT_EQ(double(boleto->AntecipacaoData), double(Dia(2026, 5, 15)));
    }
    // A discount of zero turns the whole thing off, kind included, even though the five days are
    // still configured.
    Exec("UPDATE TCtaContaCobranca SET DescontoAntecipacao = 0");
    auto sem = BoletoDe(idParcela);
    EXPECT_EQ(sem->TipoDesconto, 0);
    EXPECT_EQ(sem->AntecipacaoValor, Currency());
}

TEST_F(BoletoTest, InstrucoesDeJurosEMulta) {
    // With both parameters off, the instructions state amounts in reais instead of percentages.
    GravaParametro(TParametroEnum::BoletoMostraPercentualJuros, false);
    GravaParametro(TParametroEnum::BoletoMostraPercentualMulta, false);
    int idParcela = Parcela(Currency(200));
    auto boleto = BoletoDe(idParcela);
    // PreencheTitulo passes this number on to the title, so it must be set beforehand; BoletoDe
    // has drawn none.
    boleto->NossoNumeroSeq = "7";
    TACBrBoleto componente;
    // The component takes bank and layout from the collection settings before a title is created
    // in it, as the title's codes depend on them.
    boleto->TipoDocumento().CobrancaBancaria().ConfigurarBoleto(componente);
    TACBrTitulo& titulo = componente.CriarTituloNaLista();
    boleto->PreencheTitulo(titulo);
    EXPECT_EQ(titulo.CodigoMora, "A");  // Sicredi, CNAB 400
    EXPECT_EQ(titulo.ValorMoraJuros, Currency(2));
    EXPECT_EQ(titulo.CodigoMoraJuros, 4);
    EXPECT_EQ(titulo.NossoNumero(), "7");
    // On 200.00, 1% gives 2.00 for each day late and 2% gives a fine of 4.00. Interest counts from
    // 21/05, the day after the due date, and the configured message loses its accents. The
    // comparison is exact, so the empty last entry counts too.
    std::vector<std::string> esperadas{"Cobrar juros de R$ 2,00 por dia de atraso para pagamento a partir de 21/05/2026",
                                       "Cobrar multa de R$ 4,00 apos o vencimento.", "Nao receber apos 30 dias", ""};
    EXPECT_EQ(titulo.Mensagem, esperadas);

    // The same boleto now yields a percentage, so the parameter is read when the title is filled,
    // not when the boleto is built.
    GravaParametro(TParametroEnum::BoletoMostraPercentualMulta, true);
    TACBrTitulo& outro = componente.CriarTituloNaLista();
    boleto->PreencheTitulo(outro);
    EXPECT_EQ(outro.Mensagem.at(1), "Cobrar multa de 2% apos o vencimento.");
}

// Each new issue cancels the instalment's previous boleto, setting its Situacao to 1. What happens
// to the occurrences depends on whether the register one already went out in a remittance.
TEST_F(BoletoTest, OutroBoletoDaParcelaCancelaOAnterior) {
    int idParcela = Parcela(Currency(200));
    auto primeiro = TBoleto::GeraBoleto(idParcela, 5);
    // Not yet sent: its register occurrence is withdrawn, nothing is queued.
    auto segundo = TBoleto::GeraBoleto(idParcela, 5);
    EXPECT_EQ(Value("SELECT Situacao FROM TCobBoleto WHERE IdBoleto = 1"), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCobRemessaOcorrencia WHERE IdBoleto = 1"), 0);

    // Sent in a remittance: a cancel occurrence is queued.
    Exec("UPDATE TCobRemessaOcorrencia SET IdRemessa = 3 WHERE IdBoleto = 2");
    auto terceiro = TBoleto::GeraBoleto(idParcela, 5);
    EXPECT_EQ(Value("SELECT Situacao FROM TCobBoleto WHERE IdBoleto = 2"), 1);
    // Each entry is kind:remittance in order of creation. "0:3" is the register occurrence sent in
    // remittance 3, kept as it was; "1:0" is the cancellation, not yet in any remittance.
    EXPECT_EQ(Text("SELECT LIST(COALESCE(Tipo, 0) || ':' || COALESCE(IdRemessa, 0), ',') FROM "
                   "(SELECT * FROM TCobRemessaOcorrencia WHERE IdBoleto = 2 ORDER BY IdOcorrencia)"),
              "0:3,1:0");
    EXPECT_EQ(Value("SELECT Situacao FROM TCobBoleto WHERE IdBoleto = 3"), 0);

    // The arguments are company, instalment and document type. Cancelled boletos are passed over,
    // so 3 is found, and once 3 is cancelled too the result is empty.
    auto achado = TBoleto::LocalizaDaParcela(1, idParcela, 5);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->IdBoleto, 3);
    Exec("UPDATE TCobBoleto SET Situacao = 1 WHERE IdBoleto = 3");
    EXPECT_FALSE(TBoleto::LocalizaDaParcela(1, idParcela, 5));
}

TEST_F(BoletoTest, OrigemDesconhecidaCarregaComoSistema) {
    int idParcela = Parcela(Currency(200));
    TBoleto::GeraBoleto(idParcela, 5);
    Exec("UPDATE TCobBoleto SET Origem = 'XYZ' WHERE IdBoleto = 1");
    auto lido = TBoleto::Create();
    lido->Load(1);
    EXPECT_EQ(lido->Origem, UBoleto::OrigemSistema);
    lido->Save();
    // Saving the loaded boleto stores it as a further row, so the origin is read from boleto 2,
    // where the unknown text has become "NOR".
    EXPECT_EQ(Text("SELECT Origem FROM TCobBoleto WHERE IdBoleto = 2"), "NOR");
    try {
        lido->Load(99);
        ADD_FAILURE();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Boleto não encontrado! (ID: 99)");
    }
}

// The number is drawn before the bank's layout is found missing, so the counter stays at 1
// although no boleto is stored. A failed issue therefore leaves a gap in the sequence.
TEST_F(BoletoTest, BancoSemLeiauteRecusaONossoNumero) {
    int idParcela = Parcela(Currency(200));
    Exec("UPDATE TCtaConta SET Banco = '001' WHERE IdConta = 1");
    EXPECT_THROW(TBoleto::GeraBoleto(idParcela, 5), DovException);
    EXPECT_EQ(Value("SELECT BoletoNossoNumero FROM TCtaContaCobranca WHERE IdTipoDocumento = 5"), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCobBoleto"), 0);
}

TEST_F(BoletoTest, SacadoSemNumeroDeEndereco) {
    auto cliente = TCliente::Create();
    cliente->Load(10);
    // The address is changed in memory only; DadosSacado reads the client object it is given, and
    // an empty house number becomes "S/N".
    cliente->Endereco().Numero = "";
    cliente->Endereco().CEP = "";
    RSacado sacado = TBoleto::DadosSacado(*cliente);
    EXPECT_EQ(sacado.Numero, "S/N");
    EXPECT_EQ(sacado.Nome, "MARIA SOUZA");
}

TEST_F(BoletoTest, UnicredComProtestoESeuNumero) {
    Exec("UPDATE TCtaConta SET Banco = '136', Conta = '12345', ContaDigito = '6' WHERE IdConta = 1");
    // With interest and fine at zero neither has an instruction, which puts the protest text first
    // in Mensagem.
    Exec("UPDATE TCtaContaCobranca SET ProtestoDias = 5, PercentualJuros = 0, PercentualMulta = 0");
    int idParcela = Parcela(Currency(200));
    auto boleto = BoletoDe(idParcela);
    // Never saved, so the id is set by hand; SeuNumero is this id padded to ten digits.
    boleto->IdBoleto = 42;
    boleto->NossoNumeroSeq = "1234567";  // the last five go to the bank
    TACBrBoleto componente;
    boleto->TipoDocumento().CobrancaBancaria().ConfigurarBoleto(componente);
    TACBrTitulo& titulo = componente.CriarTituloNaLista();
    boleto->PreencheTitulo(titulo);
    EXPECT_EQ(titulo.CodigoNegativacao, 1);
    EXPECT_EQ(titulo.SeuNumero, "0000000042");
    EXPECT_EQ(titulo.NossoNumero(), "34567");
    EXPECT_EQ(titulo.CodigoMoraJuros, 2);
    EXPECT_EQ(titulo.Mensagem.at(0), "Protestar em 5 dias corridos apos o vencimento");
    // The bank's field starts with the shortened number, "34567", padded to ten digits.
    EXPECT_EQ(componente.MontarCampoNossoNumero(titulo).substr(0, 10), "0000034567");

    Exec("UPDATE TCtaContaCobranca SET ProtestoDias = 0");
    // A new boleto is built so that the changed setting is loaded; without protest days the code
    // goes from 1 to 3.
    auto semProtesto = BoletoDe(idParcela);
    TACBrBoleto outro;
    semProtesto->TipoDocumento().CobrancaBancaria().ConfigurarBoleto(outro);
    semProtesto->NossoNumeroSeq = "1";
    TACBrTitulo& t2 = outro.CriarTituloNaLista();
    semProtesto->PreencheTitulo(t2);
    EXPECT_EQ(t2.CodigoNegativacao, 3);
}
