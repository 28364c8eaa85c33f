/*
 * Builds a receivable from an invoice row and adds one instalment for each row of a second query
 * on the source. Loading fills the document and finds the client before the instalments are read,
 * because each instalment copies the document's fields and the client's name. ConexaoOrigem must
 * be set by then. ConfereParcelas is a separate check of the second query's columns, meant to run
 * before any row is loaded.
 */
#include "converter/sources/files/UContaReceberUltraSistemas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;

namespace {

using TDocumento = ::TContaReceber;

// What the invoice row gives besides the document's own fields.
struct TLinhaReceberUltra {
    std::string Docto;
};

// What an instalment row gives besides its settlement.
struct TLinhaParcelaUltra {
    // Empty while the instalment has no settlement date, which is how NovaParcela tells an open
    // instalment from a settled one.
    std::optional<TDateTime> Quitacao;
};

const TMapaLeitura<TContaReceberUltraSistemas>& mapaDocumento() {
    static const TMapaLeitura<TContaReceberUltraSistemas> mapa{
        Campo("PARCEIRO", &TDocumento::IdCliente),
        Campo("FATURAS_RECEBER_ID", &TDocumento::Documento),
        Campo("DATA", &TDocumento::Emissao),
        Campo("VALOR_TOTAL", &TDocumento::Valor),
        Campo("QTD_PARCELAS", &TDocumento::QtdeParcela),
    };
    return mapa;
}

const TMapaLeitura<TLinhaReceberUltra>& mapaLinha() {
    static const TMapaLeitura<TLinhaReceberUltra> mapa{
        Campo("DOCTO", &TLinhaReceberUltra::Docto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaDocumento = Registra(TContaReceberUltraSistemas::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaLinha = Registra(TContaReceberUltraSistemas::ClassInfo(), mapaLinha());

// The instalments' query is a data set of its own: its columns are found
// on it, not on the invoices' query.
const TMapaLeitura<TParcelaReceber>& mapaParcela() {
    static const TMapaLeitura<TParcelaReceber> mapa{
        Campo("PARCELA", &TParcelaReceber::Parcela),
        Campo("DATA_VENCIMENTO", &TParcelaReceber::Vencimento),
        Campo("VALOR", &TParcelaReceber::Valor),
    };
    return mapa;
}

const TMapaLeitura<TLinhaParcelaUltra>& mapaQuitacao() {
    static const TMapaLeitura<TLinhaParcelaUltra> mapa{
        Campo("DATA_QUITACAO", &TLinhaParcelaUltra::Quitacao, Data),
    };
    return mapa;
}

}  // namespace

const char* const TContaReceberUltraSistemas::SQLParcelas =
    "SELECT FP.FATURAS_RECEBER_ID, FP.PARCELA, FP.VALOR, FP.SALDO, FP.DATA_VENCIMENTO, FP.DATA_PROV_PAGAMENTO, "
    "FP.DATA_QUITACAO FROM FATURAS_RECEBER_PARCELAS FP WHERE FP.FATURAS_RECEBER_ID = ? ";

void TContaReceberUltraSistemas::ConfereParcelas(TSourceConnection& conexaoOrigem) {
    TMemDataSet parcelas;
    // The id 0 is passed only to get a result with the query's columns. No row is read; Prepara
    // works on the data set itself, with the class name given as the reader's.
    conexaoOrigem.Open(SQLParcelas, parcelas, {0});
    const std::string leitor(ClassInfo()->ClassName());
    mapaParcela().Prepara(parcelas, leitor);
    mapaQuitacao().Prepara(parcelas, leitor);
}

void TContaReceberUltraSistemas::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    // Follows the mapping, which supplies the client's id, and precedes CarregaParcelas, since
    // NovaParcela copies Cliente.Nome into every instalment.
    Cliente = ClienteDestino();
    TLinhaReceberUltra linha;
    mapaLinha().Aplica(linha, ds);
    Origem = "IMP";
    // The document's number is the invoice id, so the source's own document number is kept here: a
    // DOCTO of 123 gives "DOCUMENTO 123".
    Complemento = "DOCUMENTO " + linha.Docto;
    CarregaParcelas();
}

void TContaReceberUltraSistemas::CarregaParcelas() {
    TMemDataSet parcelas;
    // Documento holds FATURAS_RECEBER_ID as text, and the query needs it as a number. Text that is
    // not a number becomes 0. Changing Documento before this call would load another invoice's
    // instalments.
    ConexaoOrigem->Open(SQLParcelas, parcelas, {SysUtils::StrToIntDef(Documento, 0)});
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        std::unique_ptr<TParcelaReceber> parcela = NovaParcela(parcelas);
        GetParcelas().Adiciona(parcela);
    }
}

std::unique_ptr<TParcelaReceber> TContaReceberUltraSistemas::NovaParcela(TMemDataSet& ds) {
    auto parcela = TParcelaReceber::Create();
    // What is common to the invoice is copied from the document; the number, due date and value
    // come from the instalment's row below.
    parcela->Documento = Documento;
    parcela->IdCliente = IdCliente;
    parcela->QtdeParcela = QtdeParcela;
    parcela->Emissao = Emissao;
    parcela->Cliente = Cliente.Nome;
    parcela->IdTipoDocumento = 1;
    parcela->IdPortador = 1;
    mapaParcela().Aplica(*parcela, ds);
    TLinhaParcelaUltra linha;
    mapaQuitacao().Aplica(linha, ds);
    // The settlement date alone decides. An instalment of 150 with a date is settled for 150 on
    // that date; without one, these two fields keep what Create gave them. The row must be mapped
    // first, as the settled amount is taken from Valor.
    if (linha.Quitacao) {
        parcela->UltimoRecebimento = *linha.Quitacao;
        parcela->ValorBaixado = parcela->Valor;
    }
    return parcela;
}
