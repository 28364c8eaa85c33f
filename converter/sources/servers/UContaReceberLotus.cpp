/*
 * Builds a receivable document from the row of its first instalment, then queries the source for
 * all the instalments of that document. Both queries share one column list and differ in their
 * conditions. The client, process and origin codes read from the row become the key of the second
 * query, so they must be stored before it runs. Each instalment then copies the client, number,
 * count and issue date from the document. The source connection has to be set before a row is
 * loaded.
 */
#include "converter/sources/servers/UContaReceberLotus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "foundation/DovExceptions.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <memory>
#include <optional>
#include <string>

using namespace UMapaLeitura;

namespace {

// The text ends in WHERE, so whoever uses it must append a condition.
constexpr const char* kColunas =
    "SELECT [CodEmpresa] AS Empresa ,[CodContaReceber] ,[CodCliente] ,[NomeEntidade] ,[CodContaContabil] "
    ",[CodRecebimento] ,[NumeroTitulo] ,COALESCE([Parcela], '001/001') AS Parcela ,[CodProcessoOrigem] ,[CodOrigem] "
    ",[DataEmissao] ,[DataVencimento] ,[DataRecebimento] ,[Valor] ,[PercentualDesconto] ,[PercentualMulta] "
    ",[PercentualJuro] ,[ValorJuroRecebido] ,[ValorMultaRecebido] ,[ValorDescontoCapital] ,[ValorDescontoMulta] "
    ",[ValorDescontoJuro] ,[ValorRecebidoCapital] ,[ValorAcrescimo] ,[ValorTotalDesconto] ,[ValorRecebido] "
    ",[SaldoReceber] ,[Situacao] ,[Historico] ,[Observacao] ,[DataLancamento] ,[HoraLancamento] "
    ",[UsuarioLancamento] ,[ValorDocumento] ,[TipoDesconto] ,[DiaDesconto] ,[CodMotivoCancelamento] "
    ",[MotivoCancelamento] ,[UsuarioCancelamento] ,[DataCancelamento] ,[HoraCancelamento] ,[EstacaoCancelamento] "
    ",[EstacaoLancamento] ,[EfetuaRateio] ,[NossoNumero] ,[CodPeriodoCaixa] ,[SequenciaParcela] "
    ",[ValorRestanteCapital] ,[CodContaReceberRenegociacao] ,[CodContaFinanceira] ,[DataRemessaBanco] "
    ",[DataEnviadoPorEmail] ,[ObservacaoBoleto] ,[CarteiraCobranca] ,[CodVendaDevolucao] ,[ValorDevolvido] "
    ",[DataDevolucao] ,[DataProgramada] ,[CodFornecedor] FROM [FIN_ContaReceber] WHERE ";

// What the document row gives besides the document's own fields.
struct TLinhaDocumentoLotus {
    std::string Parcela;
    int32_t CodOrigem = 0;
    int32_t CodProcessoOrigem = 0;
    // The document's total and this row's own amount are kept apart, because ValorDocumento
    // chooses between them.
    Currency ValorDocumento;
    Currency Valor;
};

using D = ::TContaReceber;
using L = TLinhaDocumentoLotus;

const TMapaLeitura<TContaReceberLotus>& mapaDocumento() {
    static const TMapaLeitura<TContaReceberLotus> mapa{
        Campo("CodCliente", &D::IdCliente, Inteiro),
        Campo("Observacao", &D::Complemento, Texto),
        Campo("DataEmissao", &D::Emissao, Data),
    };
    return mapa;
}

const TMapaLeitura<L>& mapaLinha() {
    using UValoresServidor::Moeda;
    static const TMapaLeitura<L> mapa{
        Campo("Parcela", &L::Parcela, Texto),
        Campo("CodOrigem", &L::CodOrigem, Inteiro),
        Campo("CodProcessoOrigem", &L::CodProcessoOrigem, Inteiro),
        Campo("ValorDocumento", &L::ValorDocumento, Moeda),
        Campo("Valor", &L::Valor, Moeda),
    };
    return mapa;
}

// One instalment row.
struct TLinhaParcelaLotus {
    // Left empty when the row has no date, so that AdicionaParcela can tell a missing date from a
    // real one.
    std::optional<TDateTime> Vencimento;
    Currency Valor;
    Currency ValorRecebido;
    std::string NomeEntidade;
};

using P = TLinhaParcelaLotus;

const TMapaLeitura<P>& mapaParcela() {
    using UValoresServidor::Moeda;
    static const TMapaLeitura<P> mapa{
        Campo("DataVencimento", &P::Vencimento, Data),
        Campo("Valor", &P::Valor, Moeda),
        Campo("ValorRecebido", &P::ValorRecebido, Moeda),
        Campo("NomeEntidade", &P::NomeEntidade, Texto),
    };
    return mapa;
}

// The instalment map is left out: it reads the rows of the second query, not the row given to
// LoadFromDataSet.
[[maybe_unused]] const bool kMapas = Registra(TContaReceberLotus::ClassInfo(), mapaDocumento()) &&
                                     Registra(TContaReceberLotus::ClassInfo(), mapaLinha());

}  // namespace

const std::string& TContaReceberLotus::SQLContas() {
    // Takes the rows numbered '001/...' in status A or P, the first instalment standing for its
    // document; the others are fetched by CarregaParcelas.
    static const std::string sql = std::string(kColunas) +
                                   "Situacao IN ('A', 'P') AND parcela LIKE '001/%' ORDER BY CodContaReceber ";
    return sql;
}

Currency TContaReceberLotus::ValorDocumento(Currency valorDocumento, Currency valor) {
    // A total of 300.00 with an instalment of 100.00 gives 300.00; a total of zero falls back to
    // the instalment's 100.00.
    return valorDocumento != Currency() ? valorDocumento : valor;
}

int32_t TContaReceberLotus::QuantidadeParcelas(std::string_view parcela) {
    size_t barra = parcela.find('/');
    // Takes up to three characters after the slash, or the first three when there is none:
    // "001/012" gives "012" and so 12, while "003" gives 3. With the slash at the very end the
    // text is empty, which is no number, and the exception below is thrown.
    std::string_view tres = barra == std::string_view::npos ? parcela.substr(0, 3) : parcela.substr(barra + 1, 3);
    std::string texto(tres);
    int32_t qtde = 0;
    if (!SysUtils::TryStrToInt(texto, qtde)) {
        throw EConvertError("Parcela \"" + std::string(parcela) + "\": \"" + texto + "\" não é um número");
    }
    return qtde;
}

void TContaReceberLotus::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    L linha;
    mapaLinha().Aplica(linha, ds);
    // These two codes and IdCliente, set by the map above, form the condition of the instalment
    // query.
    CodOrigem = linha.CodOrigem;
    CodProcessoOrigem = linha.CodProcessoOrigem;
    Documento = std::to_string(linha.CodOrigem);
    Valor = ValorDocumento(linha.ValorDocumento, linha.Valor);
    // Throws when the count cannot be read, so no instalment is loaded for such a row.
    QtdeParcela = QuantidadeParcelas(linha.Parcela);
    // The target's origin column holds five characters: the imported
    // origin is written "IMP", as every imported receivable's.
    Origem = "IMP";
    CarregaParcelas();
}

// Selects by client, process and origin together. The status condition of SQLContas is not
// repeated, so instalments in other statuses come too. Sorting by CodContaReceber matters, since
// the instalment numbers follow the order of the rows.
void TContaReceberLotus::CarregaParcelas() {
    if (ConexaoOrigem == nullptr) {
        throw DovException("Leitor TContaReceberLotus: sem a conexão de origem para ler as parcelas");
    }
    // Integers read from the row, written as their decimal text.
    const std::string sql = std::string(kColunas) +
                            SysUtils::Format("CodCliente=%d AND CodProcessoOrigem=%d AND CodOrigem=%d",
                                             {Variant(IdCliente), Variant(CodProcessoOrigem), Variant(CodOrigem)}) +
                            " ORDER BY CodContaReceber";
    TMemDataSet parcelas;
    ConexaoOrigem->Open(sql, parcelas);
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        AdicionaParcela(parcelas);
    }
}

void TContaReceberLotus::AdicionaParcela(TMemDataSet& ds) {
    P linha;
    mapaParcela().Aplica(linha, ds);
    auto parcela = TParcelaReceber::Create();
    parcela->IdTipoDocumento = 1;
    parcela->IdPortador = 1;
    // These fields repeat the document's, so they must be final before the first instalment is
    // added.
    parcela->IdCliente = IdCliente;
    parcela->Documento = Documento;
    parcela->QtdeParcela = QtdeParcela;
    parcela->Emissao = Emissao;
    // The number comes from the position in the list, not from the source's Parcela text: with two
    // instalments already there, this one is 3. It relies on the instalment being added after this
    // line.
    parcela->Parcela = GetParcelas().Count() + 1;
    // Without a due date the instalment keeps the one it was created with.
    if (linha.Vencimento) {
        parcela->Vencimento = *linha.Vencimento;
    }
    parcela->Valor = linha.Valor;
    parcela->ValorBaixado = linha.ValorRecebido;
    parcela->Cliente = linha.NomeEntidade;
    GetParcelas().Adiciona(parcela);
}
