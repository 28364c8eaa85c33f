/*
 * Builds a whole receivable document from one title row by going back to the source.
 * LoadFromDataSet takes the title's fields and client code, sums its value, then CarregaParcelas
 * finds the target client and reads the instalments in order, and for each one AbreRecebimentos
 * looks up a settlement. The steps hand data on through the object's own fields (Documento,
 * ClienteOrigem, the target client's id and name), so they must run in this order and with
 * ConexaoOrigem already set.
 */
#include "converter/sources/servers/UContaReceberZazCentauroEasy.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <algorithm>

using namespace UMapaLeitura;

// The question marks are filled by position, so each Open call must list its values in the order
// of the WHERE clause.
const char* const TContaReceberZazCentauroEasy::SQLValorTotal =
    "SELECT SUM(Vlr_Titulo) FROM receber WHERE Titulo=? AND Cliente=?";
const char* const TContaReceberZazCentauroEasy::SQLParcelas =
    "SELECT Parcela, Dt_Emissão, Dt_Vcto, Vlr_Titulo, dt_ult_rec, Vlr_Pago, Vlr_Desconto, Juro_Pago FROM receber "
    "WHERE Titulo=? AND Cliente=? ORDER BY Parcela";
const char* const TContaReceberZazCentauroEasy::SQLRecebimentos =
    "SELECT dt_movimento, vlr_movimento, vlr_desconto, vlr_juro, vlr_dinheiro FROM financ_rec_lcto.mdb.rec_lcto "
    "WHERE Empresa=1 AND Titulo=? AND Parcela=? AND Cliente=?";

namespace {

using TDocumento = ::TContaReceber;

// What the title's row gives besides the document's own fields.
struct TLinhaTituloZaz {
    // Titulo is read twice from the row: here as a number for the query, and as the document's
    // Documento.
    int32_t Titulo = 0;
    int32_t Cliente = 0;
};

const TMapaLeitura<TContaReceberZazCentauroEasy>& mapaDocumento() {
    static const TMapaLeitura<TContaReceberZazCentauroEasy> mapa{
        Campo("Titulo", &TDocumento::Documento),
        Campo("QuantidadeParcela", &TDocumento::QtdeParcela),
        Campo("Histórico", &TDocumento::Complemento),
        Campo("Dt_Emissão", &TDocumento::Emissao),
    };
    return mapa;
}

const TMapaLeitura<TLinhaTituloZaz>& mapaTitulo() {
    static const TMapaLeitura<TLinhaTituloZaz> mapa{
        Campo("Titulo", &TLinhaTituloZaz::Titulo),
        Campo("Cliente", &TLinhaTituloZaz::Cliente),
    };
    return mapa;
}

const TClasseLeitor kLeitor = TContaReceberZazCentauroEasy::ClassInfo();
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaDocumento()) && Registra(kLeitor, mapaTitulo());

// The instalments' and settlements' queries are data sets of their own:
// their columns are found on them.
const TMapaLeitura<TParcelaReceber>& mapaParcela() {
    static const TMapaLeitura<TParcelaReceber> mapa{
        Campo("Parcela", &TParcelaReceber::Parcela),
        Campo("Dt_Emissão", &TParcelaReceber::Emissao),
        Campo("Dt_Vcto", &TParcelaReceber::Vencimento),
        Campo("Vlr_Titulo", &TParcelaReceber::Valor),
    };
    return mapa;
}

struct TRecebimentoZaz {
    TDateTime Data;
    Currency Movimento;
    Currency Juro;
};

const TMapaLeitura<TRecebimentoZaz>& mapaRecebimento() {
    static const TMapaLeitura<TRecebimentoZaz> mapa{
        Campo("dt_movimento", &TRecebimentoZaz::Data),
        Campo("vlr_movimento", &TRecebimentoZaz::Movimento),
        Campo("vlr_juro", &TRecebimentoZaz::Juro),
    };
    return mapa;
}

}  // namespace

// Defined here and not in the header, where TMemDataSet is only declared: the unique_ptr needs the
// complete type to delete it.
TContaReceberZazCentauroEasy::~TContaReceberZazCentauroEasy() = default;

void TContaReceberZazCentauroEasy::CreateOrigem(TSourceConnection* conexaoOrigem) {
    UContaReceberVorn::TContaReceber::CreateOrigem(conexaoOrigem);
    FOrigem = std::make_unique<TMemDataSet>();
}

// A title with instalments of 100.00, 100.00 and 50.00 gives 250.00.
Currency TContaReceberZazCentauroEasy::ValorTotal(int32_t titulo, int32_t cliente) {
    TMemDataSet soma;
    ConexaoOrigem->Open(SQLValorTotal, soma, {titulo, cliente});
    soma.First();
    // SUM without GROUP BY gives one row even when no title matches; the Eof test covers a data
    // set without rows, which counts as zero.
    return soma.Eof() ? Currency() : Decimal(soma.Fields(0).Value());
}

void TContaReceberZazCentauroEasy::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    TLinhaTituloZaz linha;
    mapaTitulo().Aplica(linha, ds);
    // Must be set before CarregaParcelas, which uses it both to find the target client and as a
    // query parameter.
    ClienteOrigem = linha.Cliente;
    Valor = ValorTotal(linha.Titulo, linha.Cliente);
    Origem = "IMP";
    CarregaParcelas();
}

// The source's numeric code is looked up as text, so code 42 is searched as "42".
void TContaReceberZazCentauroEasy::ClientePorMatricula() {
    UReceberImportado::TClienteMatricula cliente = UReceberImportado::ClientePorMatricula(std::to_string(ClienteOrigem));
    IdClienteDestino = cliente.IdCliente;
    NomeClienteDestino = cliente.Nome;
}

void TContaReceberZazCentauroEasy::CarregaParcelas() {
    // Comes first, because CriaParcela copies the client's id and name into each instalment.
    ClientePorMatricula();
    IdCliente = IdClienteDestino;
    // Covers a load without a prior CreateOrigem, which otherwise makes this data set.
    if (!FOrigem) {
        FOrigem = std::make_unique<TMemDataSet>();
    }
    // Documento is text but is bound as an integer: "1234" becomes 1234, and text that is no
    // number becomes 0.
    ConexaoOrigem->Open(SQLParcelas, *FOrigem, {SysUtils::StrToIntDef(Documento, 0), ClienteOrigem});
    for (FOrigem->First(); !FOrigem->Eof(); FOrigem->Next()) {
        std::unique_ptr<TParcelaReceber> parcela = CriaParcela(*FOrigem);
        // Needs the instalment already mapped: its number is a query parameter and its value is
        // the amount settled.
        AbreRecebimentos(*parcela);
        GetParcelas().Adiciona(parcela);
    }
}

std::unique_ptr<TParcelaReceber> TContaReceberZazCentauroEasy::CriaParcela(TMemDataSet& ds) {
    auto parcela = TParcelaReceber::Create();
    parcela->Documento = Documento;
    parcela->IdCliente = IdCliente;
    parcela->Cliente = NomeClienteDestino;
    parcela->QtdeParcela = QtdeParcela;
    parcela->IdTipoDocumento = 1;
    mapaParcela().Aplica(*parcela, ds);
    return parcela;
}

void TContaReceberZazCentauroEasy::AbreRecebimentos(TParcelaReceber& parcela) {
    // A data set of its own, because FOrigem is still being walked by the loop in CarregaParcelas.
    TMemDataSet recebimentos;
    ConexaoOrigem->Open(SQLRecebimentos, recebimentos,
                        {SysUtils::StrToIntDef(Documento, 0), parcela.Parcela, ClienteOrigem});
    recebimentos.First();
    if (recebimentos.Eof()) {
        // Without a settlement the instalment stays as CriaParcela made it.
        return;
    }
    TRecebimentoZaz recebimento;
    mapaRecebimento().Aplica(recebimento, recebimentos);
    parcela.UltimoRecebimento = recebimento.Data;
    parcela.ValorBaixado = parcela.Valor;
    parcela.Multa = Currency();
    parcela.Juros = recebimento.Juro;
    parcela.ValorPendente = std::max(parcela.Valor - (recebimento.Movimento + recebimento.Juro), Currency());
}
