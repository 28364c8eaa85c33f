#pragma once
// Batch movements: how much of one batch of a product one stock movement
// (or an order, a count, a purchase) moved. One row of
// TEstProdutoMovimentoLote per movement and batch, keyed by company and an
// id that is the highest of the company plus one. The batch itself (number,
// dates, balance) is a row of TEstProdutoLote (ULoteProduto); a movement is
// read joined to its batch.

#include "foundation/DovFirebird.h"
#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSQLConnection;

// A batch: its number, dates and balance.
struct TLote {
    std::string Lote;
    TDateTime Fabricacao;
    TDateTime Vencimento;
    double Saldo = 0;
};

// Where a batch movement comes from: stored "MVT", "AJU", "GPC", "DEV".
enum TOrigemMovimentoLote : uint8_t { omlMovimento = 0, omlAjuste = 1, omlGPC = 2, omlDevolucao = 3 };
// Its status: stored "V", "R", "P", "C", "I", "D".
enum TStatusMovimentoLote : uint8_t { smlV = 0, smlR = 1, smlP = 2, smlC = 3, smlI = 4, smlD = 5 };

// The stored codes; a code outside the tables raises EConvertError "Falha
// na conversão. Elemento não encontrado no Enumerador!".
std::string OrigemMovimentoLoteToStr(TOrigemMovimentoLote origem);
TOrigemMovimentoLote StrToOrigemMovimentoLote(const std::string& codigo);
std::string StatusMovimentoLoteToStr(TStatusMovimentoLote status);
TStatusMovimentoLote StrToStatusMovimentoLote(const std::string& codigo);

class TMovimentoLote : public TTableRecord<TMovimentoLote> {
    DOV_ACTIVE_RECORD(TMovimentoLote, TTableRecord<TMovimentoLote>)
public:
    TLote Lote;
    int32_t IdMovimentoLote = 0;
    int32_t IdMovimentoLoteOrigem = 0;  // the movement a return ("DEV") gives back
    int32_t Tipo = 0;
    TDateTime DataMovimento;  // the server's clock when made
    TOrigemMovimentoLote Origem = omlMovimento;
    TStatusMovimentoLote Status = smlV;
    int32_t IdProduto = 0;
    double Qtde = 0;  // negative for an output
    double QtdeDevolvida = 0;
    int32_t IdMovimento = 0;    // the stock movement
    uint8_t TipoMovimento = 0;  // the stock movement's kind (0-20)
    int32_t IdPedido = 0;
    int32_t IdInventario = 0;
    int32_t IdNotaEntrada = 0;

    // Written by id within the current company: an id updates its row, no
    // id takes the company's highest id plus one and inserts with the acting
    // user's id. Loaded from the row joined to its batch: Qtde and
    // QtdeDevolvida as whole numbers, the batch's dates and balance; an
    // origin or status code outside the tables raises. Copied:
    // IdMovimentoLote, IdMovimentoLoteOrigem, Qtde, Origem, Status,
    // IdMovimento, IdPedido, IdInventario, IdProduto and the batch.
    static const TRecordSchema<TMovimentoLote>& Schema();

    // A new movement of a copy of the batch.
    static std::unique_ptr<TMovimentoLote> CreateDoLote(const TLote& lote);

    // Status "V", DataMovimento the server's clock, ids and returned
    // quantity 0.
    void Initialize() override;
    // The current company's movement of that id with its batch;
    // ERecordNotFound "Movimento de lote de código <id> não encontrado."
    // when there is none.
    void Load(int id) override;
    // LoadFromDataSet, then Qtde as its absolute value.
    void CarregaAbsoluto(TMemDataSet& dataSet);
    // The batch number and a quantity other than 0 are required.
    bool Validate() override;
    // Validation (EValidationError), the row by id, AdicionaCampos just
    // before it runs; a return ("DEV") then sets the origin movement's
    // returned quantity to its own Qtde (the origin missing raises
    // ERecordNotFound once the return is written).
    bool Save() override;

    // Every id, quantity, date, code and the batch number back to empty.
    virtual void Limpa();

protected:
    void AssignNewKey() override;
};

namespace UMovimentoLote {

// The class of the batch movements the lists make (a descendant may take
// its place).
extern TActiveRecordClass ClasseMovimentoLote;
std::unique_ptr<TMovimentoLote> NovoMovimentoLote();

// The batch movements of a stock movement of the current company, each
// joined to its batch.
IQueryPtr AbreMovimentosDoMovimento(int32_t idMovimento, TSQLConnection* connection = nullptr);

// The batch movements of one stock movement.
class TLotesUtilizados {
public:
    // Clears, then the movements of that stock movement of the current
    // company.
    void CarregaDoMovimento(int32_t idMovimento);
    // Appends a copy of each movement of origem; nothing is cleared.
    void AdicionaCopias(const TLotesUtilizados& origem);
    TMovimentoLote* GetItem(int index) const { return FItens.at(size_t(index)).get(); }
    int Count() const { return int(FItens.size()); }
    int Add(std::unique_ptr<TMovimentoLote> movimento);
    void Clear() { FItens.clear(); }

private:
    std::vector<std::unique_ptr<TMovimentoLote>> FItens;
};

}  // namespace UMovimentoLote
