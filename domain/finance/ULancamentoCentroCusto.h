#pragma once
// The apportionment of an amount over cost centres or assets. Each share is
// one row of TCCUMOVIMENTO; the shares of one source record and one launch
// kind (cost centres or assets) form a list. The source record (a payable,
// a receivable, a financial record, an account posting, a customer-credit
// entry or a collaborator entry) is named by a link: its kind picks the
// column of TCCUMOVIMENTO that holds the source's id.
//
// A source's shares are replaced, never updated: its save deletes its rows
// of both launch kinds (ExcluiLancamentosCentroCusto) and writes its lists
// again.

#include "domain/finance/UCentroCusto.h"
#include "domain/finance/UPatrimonio.h"
#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A source record: its link kind (1 to 6) and its id.
struct RVinculoCentroCusto {
    uint8_t TipoVinculo = 0;
    int Id = 0;
};

namespace ULancamentoCentroCusto {

// Launch kinds (TipoLancamento).
inline constexpr uint8_t LancamentoCentroCusto = 0;
inline constexpr uint8_t LancamentoPatrimonio = 1;

// Link kinds (TipoVinculo).
inline constexpr uint8_t VinculoPagar = 1;               // IdPagDocumento
inline constexpr uint8_t VinculoReceber = 2;             // IdRecDocumento
inline constexpr uint8_t VinculoRegistro = 3;            // IdRegistro
inline constexpr uint8_t VinculoLancamentoConta = 4;     // IdCtaLancamento
inline constexpr uint8_t VinculoCustoCredito = 5;        // IdCustoCredito
inline constexpr uint8_t VinculoLancamentoColaborador = 6;  // IdColLancamento

}  // namespace ULancamentoCentroCusto

RVinculoCentroCusto VinculoCentroCusto(uint8_t tipoVinculo, int id);
// The column of TCCUMOVIMENTO that holds the id of a source of that link
// kind, the kind read modulo 128; "" for a kind without one.
std::string ColunaVinculoCentroCusto(uint8_t tipoVinculo);
// Deletes the shares of that launch kind of the source in the current
// company. A link kind without a column raises DovInvalidArgument.
void ExcluiLancamentosCentroCusto(uint8_t tipoLancamento, const RVinculoCentroCusto& vinculo);
// Share types: 0 "R", 1 "P", 2 "L". Reading gives 2 for "L", 1 for "P"
// and 0 for any other text; writing gives "R" for any other code.
uint8_t TipoDeTexto(std::string_view texto);
std::string TextoDeTipo(uint8_t tipo);

class TLancamentosCentroCusto;

// One share: an amount of the source booked to a cost centre (launch kind
// 0) or to an asset (launch kind 1).
class TLancamentoCentroCusto : public TTableRecord<TLancamentoCentroCusto> {
    DOV_ACTIVE_RECORD(TLancamentoCentroCusto, TTableRecord<TLancamentoCentroCusto>)
public:
    int IdMovimento = 0;
    int IdCentroCusto = 0;
    int IdPatrimonio = 0;
    uint8_t Tipo = 0;  // share type (TipoDeTexto)
    uint8_t TipoLancamento = ULancamentoCentroCusto::LancamentoCentroCusto;
    TDateTime Data;
    double Valor = 0;
    double ValorAdicional = 0;  // kept in memory and copied, never stored
    double Indice = 0;          // read, never written

    // The list the share belongs to: it gives the base value, the texts and
    // the link; none for a share on its own.
    TLancamentosCentroCusto* Lista = nullptr;

    // Every save inserts the share under a new id (the company's highest
    // plus one), with the current company, the acting user's id and, from
    // its list, VALORBASE, CLIENTEFORNECEDOR, OBSERVACAO (its first 255
    // characters), IDREGISTRO, IDPERIODO, ORIGEM (the link kind) and the
    // link's column (the link's id; for a financial record's link that
    // column is IDREGISTRO, which then holds the link's id).
    static const TRecordSchema<TLancamentoCentroCusto>& Schema();

    // A share of that cost centre, which it owns; none raises DovException
    // "Centro de Custo não definido!".
    static std::unique_ptr<TLancamentoCentroCusto> CreateCentroCusto(std::unique_ptr<TCentroCusto> centroCusto,
                                                                     double valor, double valorAdicional);
    // A share of that asset, which it owns; none raises DovException
    // "Patrimônio não definido!".
    static std::unique_ptr<TLancamentoCentroCusto> CreatePatrimonio(std::unique_ptr<TPatrimonio> patrimonio,
                                                                    double valor, double valorAdicional);
    // A copy of another share, its cost centre or asset copied too.
    static std::unique_ptr<TLancamentoCentroCusto> CreateCopia(const TLancamentoCentroCusto& outro);

    // Every field and a copy of the owned cost centre or asset (the list
    // link is not copied).
    void AssignTo(TActiveRecord& dest) const override;
    bool Save() override;

    TCentroCusto* CentroCusto() const { return FCentroCusto.get(); }
    TPatrimonio* Patrimonio() const { return FPatrimonio.get(); }

    void AdicionaCampos(TQueryBuilder& builder) override;

protected:
    void AssignNewKey() override;

private:
    std::unique_ptr<TCentroCusto> FCentroCusto;
    std::unique_ptr<TPatrimonio> FPatrimonio;
};

// The shares of one source record and one launch kind.
class TLancamentosCentroCusto : public TActiveRecord {
    DOV_ACTIVE_RECORD(TLancamentosCentroCusto, TActiveRecord)
public:
    uint8_t TipoLancamento = ULancamentoCentroCusto::LancamentoCentroCusto;
    RVinculoCentroCusto Vinculo;
    TDateTime Data;        // given to every share on save
    double ValorBase = 0;  // the source's amount
    int IdCustoCredito = 0;
    int IdRegistro = 0;
    int IdPeriodo = 0;
    std::string ClienteFornecedor;
    std::string Observacao;

    // An empty list of that launch kind.
    static std::unique_ptr<TLancamentosCentroCusto> Create(uint8_t tipoLancamento);

    static std::string GetTableName() { return "TCCUMovimento"; }

    // Every field and a copy of every share, each linked to dest.
    void AssignTo(TActiveRecord& dest) const override;
    // Each share in order takes the list's date, share type 0 ("R") and the
    // list's launch kind, and is saved (inserted).
    bool Save() override;
    // The list's fields from the current row (an Origem from 1 to 6 gives
    // the link kind, whose column the id); then, for each row to the end,
    // the row's cost centre (launch kind 0) or asset (launch kind 1) is
    // looked up and, when it exists, a share of it is read from the row and
    // added. Rows whose cost centre or asset is gone are skipped.
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // The shares cleared; then the "R" shares of the list's launch kind of
    // that source in the current company. A link kind without a column
    // raises DovInvalidArgument.
    void Carrega(const RVinculoCentroCusto& vinculo);

    int GetQuantidade() const { return int(FLancamentos.size()); }
    TLancamentoCentroCusto& GetLancamento(int index) const { return *FLancamentos.at(size_t(index)); }
    // Links the share to the list and appends it; its index.
    int Adiciona(std::unique_ptr<TLancamentoCentroCusto> lancamento);

private:
    std::vector<std::unique_ptr<TLancamentoCentroCusto>> FLancamentos;
};
