#pragma once
// The readers of the Athenas and Celta systems, sisters that keep their data
// in one schema: the columns their twin readers read and how a row fills
// each target record are declared here once. Each reader makes its own maps
// from these lists (so that a failure names that reader), registers them
// for its class and adds only what is its own: the Celta client takes its
// person kind from PESSOA, the Athenas one from the document; the product
// readers differ in commission, brand, supplier, CEST, unit and stock.

#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UClienteRec.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class TContaPagarVorn;
class TEndereco;
class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

namespace UClienteVorn {
class TCliente;
}
namespace UFornecedorVorn {
class TFornecedor;
}
namespace UProdutoVorn {
class TProduto;
}
namespace UContaReceberVorn {
class TContaReceber;
}
namespace UChequeVorn {
class TCheque;
}

namespace ULeitoresAthenasCelta {

template <class T>
using TCampos = std::vector<UMapaLeitura::TCampoLeitura<T>>;

// --- the twin readers' financial rows ------------------------------------------

// A receivable, payable or cheque reader of either twin reads its row through
// a map of its own (so that a failure names that reader), made from the
// shared column list, then fills its record from what was read. The reader
// registers Mapa() for its class itself, at load time.
// TLeitor, the reader class, only keeps each reader's map apart.
template <class TLeitor, class TLinha, TCampos<TLinha> (*Campos)()>
struct TLeitorGemeo {
    static const UMapaLeitura::TMapaLeitura<TLinha>& Mapa() {
        static const UMapaLeitura::TMapaLeitura<TLinha> mapa(Campos());
        return mapa;
    }
    // The record type is the filler's (the reader's base class).
    template <class TRegistro>
    static void Le(std::type_identity_t<TRegistro>& registro, TMemDataSet& dataSet,
                   void (*preenche)(TRegistro&, const TLinha&)) {
        TLinha linha;
        Mapa().Aplica(linha, dataSet);
        preenche(registro, linha);
    }
};

// --- clients ------------------------------------------------------------------

// Id, names, documents, notes, registrations, contact phone and the
// natural-person detail (marital state "OUTROS", birth date), with pessoa,
// the twin's own person-kind column, after the document.
TCampos<UClienteVorn::TCliente> CamposCliente(UMapaLeitura::TCampoLeitura<UClienteVorn::TCliente> pessoa);
// The main address: the city of the IBGE code, street, complement,
// district, CEP, phones, e-mail and number.
TCampos<TEndereco> CamposEndereco();
// A new main address filled by the map, given to the client.
void AdicionaEndereco(UClienteVorn::TCliente& cliente, const UMapaLeitura::TMapaLeitura<TEndereco>& mapa,
                      TMemDataSet& dataSet);

// --- suppliers ----------------------------------------------------------------

TCampos<UFornecedorVorn::TFornecedor> CamposFornecedor();
// After the map: the trade name (or the name), user "IMPLANTACAO", active.
void CompletaFornecedor(UFornecedorVorn::TFornecedor& fornecedor);
// DT_CADASTRO: the column's date; a whole number above 0 in its place
// gives today.
TDateTime DataCadastro(const Variant& valor);

// --- products -----------------------------------------------------------------

// What both product readers read alike (id, description, barcode,
// location, unit, NCM, registration date, costs, price, sub-group).
TCampos<UProdutoVorn::TProduto> CamposProduto();
// The opening stock, read through a map of its own.
struct TEstoqueLido {
    Currency Quantidade;
};

// --- receivables ------------------------------------------------------------

// One open title of CONTAS_RECEBER.
struct TTitulo {
    int32_t IdCliente = 0;
    std::string Titulo;
    TDateTime Emissao = 0;
    TDateTime Vencimento = 0;
    TDateTime DataPagamento = 0;
    Currency Valor;
    Currency ValorPago;
};
TCampos<TTitulo> CamposReceber();
// The document with its single instalment: a title with a paid value above
// 0 is worth its paid value, else its value; the paid value is settled.
void PreencheReceber(UContaReceberVorn::TContaReceber& conta, const TTitulo& titulo);

// --- payables -----------------------------------------------------------------

// One row of CONTAS_PAGAR.
struct TLancamento {
    int32_t IdFornecedor = 0;
    std::string Documento;
    std::string Historico;
    TDateTime Emissao = 0;
    TDateTime Vencimento = 0;
    Currency Valor;
    Currency ValorPago;
};
TCampos<TLancamento> CamposPagar();
// Origin "IMP", type 1, expense type 1, one instalment. A row with a paid
// value above 0 is written as paid (value and paid amount its paid value,
// no instalment); any other gets one instalment of its value, due on the
// due date's day.
void PreenchePagar(TContaPagarVorn& conta, const TLancamento& lancamento);

// --- cheques ----------------------------------------------------------------

// One row of CHEQUES_RECEBIDOS.
struct TChequeRecebido {
    std::string Numero;
    std::string Banco;
    std::string Agencia;
    std::string Conta;
    TDateTime Emissao = 0;
    TDateTime Vencimento = 0;
    Currency Valor;
    int32_t IdCliente = 0;
};
TCampos<TChequeRecebido> CamposCheque();
// The bank: the cooperative codes "SC" and "UN" are bank 748.
std::string BancoDoCheque(std::string_view codigo);
// Post-dated, location 2, origin "Importação", clearing "001", held by the
// client (who must be in the target), without a document.
void PreencheCheque(UChequeVorn::TCheque& cheque, const TChequeRecebido& recebido);

// --- steps --------------------------------------------------------------------

// Before products: the groups, then the sub-groups, of source company 1.
void CopiaGrupos(TSourceConnection& origem, TSQLConnection& destino);

}  // namespace ULeitoresAthenasCelta
