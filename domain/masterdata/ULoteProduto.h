#pragma once
// Batches of products that control them (medicines above all): one row of
// TEstProdutoLote per company, main product and batch number, with its
// dates and its balance. The balance is the database's: it follows the
// batch movements (UMovimentoLote) and is read, never written, here. A
// TLoteProduto is one batch together with the movement being prepared for
// it; TLotesProduto the batches of a product.

#include "domain/masterdata/UMovimentoLote.h"
#include "foundation/DovTableRecord.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLoteProduto : public TTableRecord<TLoteProduto> {
    DOV_ACTIVE_RECORD(TLoteProduto, TTableRecord<TLoteProduto>)
public:
    std::string Numero;
    int32_t IdProdutoPrincipal = 0;
    TDateTime Fabricacao;
    TDateTime Vencimento;
    double Quantidade = 0;  // to move: negative for an output
    bool Novo = true;       // not read from the table
    bool Deletado = false;  // to be emptied: see PreparaMovimento

    double GetSaldoAtual() const { return FSaldoAtual; }
    double GetSaldoNovo() const { return FSaldoAtual + Quantidade; }
    TMovimentoLote& Movimento() const { return *FMovimento; }

    // Numero, IdProdutoPrincipal, Fabricacao, Vencimento, Quantidade,
    // SaldoAtual and SaldoNovo (read-only), Novo.
    static void PublishProperties(TPropertyTable& p);
    // Keyed by the current company, IdProdutoPrincipal and Lote (the
    // number); written in every state as an UPDATE OR INSERT of the dates,
    // never the balance.
    static const TRecordSchema<TLoteProduto>& Schema();

    // Not deleted, new, its movement made (CriaMovimento), cleared.
    void Initialize() override;
    // The batch's columns, then no longer new.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // A row of a display data set: IdProduto and Qtde of the movement,
    // IdProdutoPrincipal, Lote, Fabricacao, Vencimento, EstoqueAtual (the
    // balance) and Deletado.
    void SaveToDataSet(TMemDataSet& dataSet) override;
    // Every field, and the movement through its Assign.
    void AssignTo(TActiveRecord& dest) const override;

    // A new movement of the movement class of UMovimentoLote.
    virtual std::unique_ptr<TMovimentoLote> CriaMovimento();
    // The current row of a display data set (see SaveToDataSet; the balance
    // is not read, Deletado goes through SetDeletado).
    virtual void CarregaDeDataSet(TMemDataSet& dataSet);
    // IdProdutoPrincipal, dates and quantity back to 0.
    virtual void Limpa();

    // Limpa, then the batch of the current company, main product and
    // number, when there is one.
    void CarregaLote(int32_t idProdutoPrincipal, const std::string& numero);
    // Deletado, and the quantity to move back to 0.
    void SetDeletado(bool deletado);
    // The batch as a plain record: number, dates, balance.
    void ParaRegistro(TLote& lote) const;
    // The movement takes the batch and the quantity: minus the balance when
    // deleted (the batch is emptied), else Quantidade.
    void PreparaMovimento();

private:
    double FSaldoAtual = 0;
    std::unique_ptr<TMovimentoLote> FMovimento;
};

// The batches of a product.
class TLotesProduto {
public:
    virtual ~TLotesProduto() = default;

    // Clears, then the batches of that company and main product whose
    // balance is not 0, the earliest expiry first.
    void Carrega(int32_t idProdutoPrincipal, int32_t empresa);
    // The new balances (SaldoNovo) of the batches not deleted.
    double SaldoTotal() const;
    // Clears, then a copy of every batch of origem.
    void Copia(const TLotesProduto& origem);
    TLoteProduto* GetItem(int index) const { return FItens.at(size_t(index)).get(); }
    int Count() const { return int(FItens.size()); }
    int Add(std::unique_ptr<TLoteProduto> lote);
    void Clear() { FItens.clear(); }

private:
    std::vector<std::unique_ptr<TLoteProduto>> FItens;
};

namespace ULoteProduto {

// The class of the batches the lists make (a descendant may take its place).
extern TActiveRecordClass ClasseLoteProduto;
std::unique_ptr<TLoteProduto> NovoLoteProduto();

// The batches one stock movement used.
class TLotesUtilizados : public TLotesProduto {
public:
    // Clears, then for every batch movement of that stock movement of the
    // current company: its batch, with the movement read as an absolute
    // quantity.
    void CarregaDoMovimento(int32_t idMovimento);
    // Over the batches not deleted: Quantidade where it is not 0, else the
    // movement's Qtde.
    double QuantidadeUtilizada() const;
    void DefineIdProdutoPrincipal(int32_t idProdutoPrincipal);
};

}  // namespace ULoteProduto
