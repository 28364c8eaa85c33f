/*
 * Checks the table of parameter definitions, which is indexed by the enum's own number and
 * therefore depends on its order. Position, names and uniqueness are tested over the whole table,
 * then a hand-written sample of entries is compared field by field, and a last pass checks that
 * each entry's default fits its type. Nothing here needs a database: the catalogue is read as
 * constant data, and the registry that stores values is tested separately.
 */
#include "foundation/UCatalogoParametros.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <set>
#include <string>

using namespace UCatalogoParametros;

namespace {

// A scoped enum does not convert to a number by itself; the result is the parameter's position in
// the catalogue.
size_t Ord(TParametroEnum index) { return static_cast<size_t>(index); }

std::string Upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

TEST(CatalogoParametros, HoldsEveryParameterAtItsOwnNumber) {
    auto catalogo = Catalogo();
    // The size is asserted before the loop, since 715 entries numbered 0 to 714 are what the rest
    // of the file counts on. Adding a parameter means changing this number and the last name
    // checked below.
    ASSERT_EQ(catalogo.size(), 715u);
    for (size_t i = 0; i < catalogo.size(); ++i) {
        EXPECT_EQ(Ord(catalogo[i].Index), i);
        // The addresses are compared, not the contents: Definicao must hand out the catalogue's
        // own entry and not a copy or another entry that looks alike.
        EXPECT_EQ(&Definicao(static_cast<TParametroEnum>(i)), &catalogo[i]);
    }
    EXPECT_EQ(Ord(TParametroEnum::GerCaixaPadrao), 0u);
    EXPECT_EQ(Ord(TParametroEnum::CoziaMobileEmiteNFCePix), 714u);
}

// The first name of every group of ten: a name out of place shifts the
// number, and so the registry slot, of every parameter after it.
TEST(CatalogoParametros, NamesAreInTheirOrder) {
    // The 72 names stand for positions 0, 10, 20 and so on up to 710, the last multiple of ten
    // below 715. A parameter inserted, say, at position 25 would make every comparison from 30 on
    // fail, which shows roughly where the order was broken.
    static constexpr std::array<std::string_view, 72> FirstOfTen = {
        "GerCaixaPadrao", "GerIdCidadePadrao", "GerAtivaNumLock", "EmailAssinatura",
        "CtaCreditoSolicitaPatrimonio", "PagLancamentoUnicoColaborador", "RecDescontoMaximoCapitalPadrao",
        "VdaClienteConsumidor", "VdaEditaPrecoServico", "VdaFocaQuantidadeItem", "VdaChequePrazoLibFidelidade",
        "VdaRegistraVendaSemFinanceiro", "VdaMostraDesconto", "VdaGravaProdutoCancelado", "EstProdutoNovo",
        "CEST_ModoDeSincronismo2", "ClubePromocoesParticipa", "ClubePromocoesDataInicio", "VdaPedidoVisualiza",
        "VdaPedidoQtdeVias", "VdaOrcamentoConfirmacao", "OrdObjetoPadrao", "OrdUtilizaPrisma",
        "VdaCondicionalSelecionaImpressora", "VdaFuturaNaVenda", "VdaTransfConfirmacao", "OrdVisualizaAntes1",
        "OrdVisualizaAntes2", "VdaCarneQtdeVias", "VdaDevCondicaoPadrao", "RecControlaDiaUtil",
        "BoletoWhatsappEnviaLink", "RegPeriodoAbre", "RegRegistradoraPadrao", "GpcDataUltInventario",
        "VLinkEnvio", "FuncionalCardAmbiente", "NfeCaminho", "DFeArquivoPFX", "DFeTipoEmissao",
        "DFeAutorizacaoDownload", "NfeOrigem", "NFCeConfirmacao", "NFSe_LogoPrefeitura", "NFSe_NBS",
        "MDeAmbiente", "NFComConfirmacao", "SpedGeraCartoes", "SpedCFOPsAproveitaCreditoICMS",
        "Fluxo_ReceberUltimosXXXDias", "CoziaIntervaloCartoes1", "CoziaMobileFaturarEmDinheito",
        "CoziaAvancoExtrato", "CoziaAgruparProdutos", "CoziaSempreSolicitarMesaConsumo", "CoziaDeliveryTEntrega",
        "iFoodHoraExpiraToken", "CliCpfCnpjObrigatorio", "ImovelBaseTxExcedente", "TriImpostosPrecoVendaIsento",
        "NotificarNotasNaoManifestadas", "HorarioEnvioCobranca", "PdvBuscaPrecoGertec",
        "TEFSolicitaConfEstabelecimento", "PayGoSenhaTecnica", "SiTefEnderecoProxyTLS", "TelegramDefaultChatID",
        "WhatsappOmnieChatToken", "NuvemShopUserId", "FormaIntegracaoPosIntegrado", "QuelviaToken",
        "DiasClienteSemCompras",
    };
    for (size_t i = 0; i < FirstOfTen.size(); ++i) {
        // Entry i of the list is compared with position i * 10, so NfeCaminho, at i = 37, is
        // expected at number 370. Names between two multiples of ten are not compared here, so two
        // of them swapped within a group would pass this loop.
        EXPECT_EQ(Catalogo()[i * 10].Nome, FirstOfTen[i]) << "number " << i * 10;
    }
    // The lookup by enum must return the spelling of the catalogue with its mixed case;
    // upper-casing belongs to storage.
    EXPECT_EQ(NomeParametro(TParametroEnum::CoziaMobileEmiteNFCePix), "CoziaMobileEmiteNFCePix");
    EXPECT_EQ(NomeParametro(TParametroEnum::MensagemClientesSemCompras), "MensagemClientesSemCompras");
}

// Each parameter is stored under its upper-cased name: two names that only
// differ in case would share their rows.
TEST(CatalogoParametros, UpperCasedNamesAreUnique) {
    std::set<std::string> seen;
    for (const auto& d : Catalogo()) {
        ASSERT_FALSE(d.Nome.empty());
        // The second member of insert's result is false when the text was already in the set, so
        // the trace names the later of two colliding parameters.
        EXPECT_TRUE(seen.insert(Upper(d.Nome)).second) << d.Nome;
    }
}

// One expected catalogue entry, with its fields in the order in which the sample rows below fill
// them. Only one of Numero and Texto carries a default, depending on the type; the other stays at
// 0 or empty.
struct Esperado {
    TParametroEnum Index;
    TTipoPadrao Tipo;
    // Booleans use 0 or 1. Decimals are scaled by 10,000, so 542000 stands for 54.2 and 20000 for
    // 2; a new decimal row must be written in this scaled form.
    int64_t Numero;
    std::string_view Texto;
    // A combination of scope bits; 0 means that the parameter is bound to no company, station or
    // user.
    uint8_t Flags;
    std::string_view Descricao;
};

// Short forms for the sample rows, where scopes are joined with the bitwise or, as in E | S.
constexpr uint8_t E = EscopoEmpresa, S = EscopoEstacao, U = EscopoUsuario;

// The sample covers all five default types and most ways of combining scopes. Descriptions are
// compared byte for byte, including odd spellings, trailing spaces and CR LF pairs, so a text
// tidied up in the catalogue has to be changed here as well.
const Esperado Amostra[] = {
    {TParametroEnum::GerCaixaPadrao, TTipoPadrao::Inteiro, 1, "", E, "Código do caixa padrão de trabalho"},
    {TParametroEnum::GerEstoqueNegativo, TTipoPadrao::Booleano, 1, "", E,
     "Define se permite ou não que o produto fique com o estoque negativo"},
    {TParametroEnum::GerPastaArquivos, TTipoPadrao::Texto, 0, "C:\\Vorn\\Arquivos", E | S,
     "Pasta compartilhada para arquivos"},
    {TParametroEnum::GerMulta, TTipoPadrao::Decimal, 0, "", E | U, "Multa cobrada após vencimento"},
    {TParametroEnum::EstAlmoxPadrao, TTipoPadrao::Inteiro, 1, "", E | U, "Código do almoxarifado padrão para venda"},
    {TParametroEnum::VdaVendedorPadrao, TTipoPadrao::Inteiro, 0, "", E | S | U, "Vendedor padrão utilizado nas Vendas"},
    {TParametroEnum::VdaCondicionalNatPadraoRetorno, TTipoPadrao::Inteiro, 0, "", E,
     "Código da natureza padrão para RETORNO de venda consignada (condicional"},
    {TParametroEnum::EstLocalProduto, TTipoPadrao::Booleano, 0, "", E,
     "Define se a empresa trabalha com localização do produto. \r\nExemplo: (prateleira, seção, gaveta, etc)"},
    {TParametroEnum::EstSolicitacaoCompraAutomatica, TTipoPadrao::Booleano, 0, "", 0,
     "Adiciona automaticamente os produtos com estoque mínimo na solicitação de compra"},
    {TParametroEnum::EstGrupoICMSPortaPorta, TTipoPadrao::Inteiro, 600, "", E,
     "Define o grupo de tributação do ICMS para venda de produtos porta à porta"},
    {TParametroEnum::NaoAproveitaReducaoMVA, TTipoPadrao::Booleano, 0, "", E,
     "Define se NCM que pertencente ao conv, 52 anexo I ou II, aproveita ou não o beneficio de redução de MVA pelo "
     "crédito outorgado "},
    {TParametroEnum::CEST_ModoDeSincronismo1, TTipoPadrao::Texto, 0, "HISTORICO", E,
     "Define o primeira opção de sincronização do código CEST, H=\"Por histórico de utilização\" ou C=\"Código CEST "
     "do XML\", L=\"Localizar codigo compatível\". "},
    {TParametroEnum::CEST_ModoDeSincronismo2, TTipoPadrao::Texto, 0, "XML", E,
     "Define o segunda opção de sincronização do código CEST, H=\"Por histórico de utilização\" ou C=\"Código CEST "
     "do XML\", L=\"Localizar codigo compatível\". "},
    {TParametroEnum::OrcPergunta, TTipoPadrao::Booleano, 0, "", E,
     "Marque para que o sistema pergunte se o vendedor deseja ou não \r\najustar o preço dos produtos do orçamento"},
    {TParametroEnum::OrdMensagemEncerramento, TTipoPadrao::Texto, 0,
     "Olá {nome_cliente},\r\n\r\nGostaríamos de te informar que a Ordem de Serviço número {os_numero} referente a "
     "\"{objeto_nome}\" encontra-se concluída.",
     E, "Mensagem para enviar ao encerrar OS"},
    {TParametroEnum::VdaPedidoImpressoraBaud, TTipoPadrao::Inteiro, 9600, "", E | S,
     "Define a velocidade de impressão da impressora"},
    {TParametroEnum::VdaPedidoImpressora, TTipoPadrao::Texto, 0, "", E | S, "Define a impressora para impressao do pedido"},
    {TParametroEnum::RecPelaRegistradora, TTipoPadrao::Inteiro, 1, "", E,
     "Define se o recebimento sempre passará pela registradora"},
    {TParametroEnum::FarReceitaBrancaNumero, TTipoPadrao::Inteiro, 0, "", E, ""},
    {TParametroEnum::FarReceitaBrancaNome, TTipoPadrao::Texto, 0, "", E, ""},
    {TParametroEnum::FuncionalCardAmbiente, TTipoPadrao::Inteiro, 0, "", E, "Define Qual o ambiente será utilizado"},
    {TParametroEnum::DFeDataHoraContingencia, TTipoPadrao::DataHoraAtual, 0, "", E,
     "Data e Hora da entrada em contingencia"},
    {TParametroEnum::DFeExcluiICMSdoPISeCOFINS, TTipoPadrao::Booleano, 0, "", U,
     "Define se exclui o valor ICMS destacado da base de cálculo do PIS e COFINS"},
    {TParametroEnum::DFeIdEmitente, TTipoPadrao::Inteiro, 0, "", S,
     "Id da empresa emissora dos documentos fiscais. 0 = usa a empresa da sessão. Configurar quando emitir NF-e e "
     "cobrar TEF com CNPJ de outra empresa (TT-3766)."},
    {TParametroEnum::NFeMask_qCom, TTipoPadrao::Texto, 0, "#,##0.00", E,
     "Máscara utiliza para quantidade do item na nota impressa pelo ACBr"},
    {TParametroEnum::NfeVersao, TTipoPadrao::Texto, 0, "4", E, "Versão do layout da NF-e"},
    {TParametroEnum::NfceVersao, TTipoPadrao::Texto, 0, "4", E, "Versão do layout da NFC-e"},
    {TParametroEnum::NFCeModeloImpressao, TTipoPadrao::Inteiro, 1, "", 0, "Modelo de impressão da NFC-e"},
    {TParametroEnum::SpedCFOPsAproveitaCreditoICMS, TTipoPadrao::Texto, 0, "1101;2101;1102;2102", E,
     "Lista de CFPOs que permitem aproveitamento credito na Apuração do ICMS"},
    {TParametroEnum::ImovelValorTxMinima, TTipoPadrao::Decimal, 542000, "", 0,
     "Valor da taxa mínima utiliza no cálculo do custo do registro do imóvel"},
    {TParametroEnum::ImovelTetoTxMinima, TTipoPadrao::Decimal, 13661000, "", 0,
     "Valor do teto para taxa mínima utiliza no cálculo do custo do registro do imóvel"},
    {TParametroEnum::ImovelValorTxMaxima, TTipoPadrao::Decimal, 32599000, "", 0,
     "Valor da taxa máxima para custo do registro do imóvel"},
    {TParametroEnum::ImovelTaxaRegistroDesconto, TTipoPadrao::Decimal, 500000, "", 0,
     "Define o percentual de desconto sobre o calculo do valor da taxa de registro do imóvel"},
    {TParametroEnum::PdvTrocoSolidarioLimite, TTipoPadrao::Decimal, 20000, "", E,
     "Define o valor maximo para solicitar o troco solidário"},
    {TParametroEnum::SiTefNumeroTerminal, TTipoPadrao::Texto, 0, "SE000001", E | S,
     "Identificação do terminal para o SiTEF"},
    {TParametroEnum::PercentualFCPST, TTipoPadrao::Decimal, 20000, "", E, "Define o percentual de FCP ST"},
    {TParametroEnum::ExpIdFormaExpedicaoPadrao, TTipoPadrao::Inteiro, 1, "", 0,
     "Código da forma de expedição padrão para pedidos gerados na expedição"},
    {TParametroEnum::HorarioEnvioClientesSemCompras, TTipoPadrao::Texto, 0, "09:00", E,
     "Horário para envio da notificação de clientes sem compras"},
    // Credentials and outside addresses carry no built-in value.
    {TParametroEnum::ClubePromocoesSenha, TTipoPadrao::Texto, 0, "", E, ""},
    {TParametroEnum::PayGoSenhaTecnica, TTipoPadrao::Texto, 0, "", E | S, ""},
    {TParametroEnum::PayGoServidor, TTipoPadrao::Texto, 0, "", E | S, ""},
    {TParametroEnum::NuvemShopClientSecret, TTipoPadrao::Texto, 0, "", 0, ""},
    {TParametroEnum::NuvemShopClientId, TTipoPadrao::Texto, 0, "", 0, ""},
    {TParametroEnum::SiTefIpServidor, TTipoPadrao::Texto, 0, "", E, ""},
    {TParametroEnum::DFeMensagemProcon, TTipoPadrao::Texto, 0, "", E, ""},
    // Read by the orders model as a switch.
    {TParametroEnum::VdaRegistraVendaSemFinanceiro, TTipoPadrao::Booleano, 0, "", E, ""},
};

TEST(CatalogoParametros, EntriesCarryTheirDefinitions) {
    for (const auto& e : Amostra) {
        const TDefinicao& d = Definicao(e.Index);
        // The trace adds the parameter's name to a failed comparison, which would otherwise show
        // only the two differing values.
        SCOPED_TRACE(std::string(d.Nome));
        EXPECT_EQ(d.TipoPadrao, e.Tipo);
        EXPECT_EQ(d.PadraoNumero, e.Numero);
        EXPECT_EQ(d.PadraoTexto, e.Texto);
        // The flags are compared as a whole, so a scope too many fails just as one missing does.
        EXPECT_EQ(d.Flags, e.Flags);
        EXPECT_EQ(d.Descricao, e.Descricao);
    }
}

TEST(CatalogoParametros, DefinitionsAreWellFormed) {
    int agora = 0;
    // One counter for each default type, indexed by the enum's value and set to zero by the
    // braces. A sixth type would need a larger array, as the index is not checked.
    std::array<int, 5> porTipo{};
    for (const auto& d : Catalogo()) {
        SCOPED_TRACE(std::string(d.Nome));
        // Masking out the three known scope bits must leave nothing, so a stray bit in an entry is
        // found even if the entry is not in the sample.
        EXPECT_EQ(d.Flags & ~(EscopoEmpresa | EscopoEstacao | EscopoUsuario), 0);
        ++porTipo[static_cast<size_t>(d.TipoPadrao)];
        // Each type uses just one of the two default fields, and the branches check that the other
        // one is left alone. A default put into the wrong field would otherwise be ignored without
        // any sign.
        switch (d.TipoPadrao) {
        case TTipoPadrao::Booleano:
            EXPECT_TRUE(d.PadraoNumero == 0 || d.PadraoNumero == 1);
            // A Boolean has to meet the rule of the numeric types too, an empty text default, so
            // it continues into their branch.
            [[fallthrough]];
        case TTipoPadrao::Inteiro:
        case TTipoPadrao::Decimal:
            EXPECT_TRUE(d.PadraoTexto.empty());
            break;
        case TTipoPadrao::Texto:
            // A text such as 09:00 or 4 belongs in the text field even when it looks like a
            // number; the numeric field must be 0.
            EXPECT_EQ(d.PadraoNumero, 0);
            break;
        case TTipoPadrao::DataHoraAtual:
            ++agora;
            // Checked for each entry of this type, so a second parameter given the current time as
            // default would be named in the failure and not only counted.
            EXPECT_EQ(d.Index, TParametroEnum::DFeDataHoraContingencia);
            break;
        }
    }
    // Only the contingency time takes the moment of registration as default.
    EXPECT_EQ(agora, 1);
    // The ERP has 189 integer, 334 Boolean and 15 decimal parameters; the
    // ones this program reads are among them.
    EXPECT_LE(porTipo[static_cast<size_t>(TTipoPadrao::Inteiro)], 189);
    // These are upper bounds and not exact counts, so the catalogue may hold fewer parameters of a
    // type than the limit but never more.
    EXPECT_LE(porTipo[static_cast<size_t>(TTipoPadrao::Booleano)], 334);
    EXPECT_LE(porTipo[static_cast<size_t>(TTipoPadrao::Decimal)], 15);
}

}  // namespace
