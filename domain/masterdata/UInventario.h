#pragma once
// Stock counts ("inventário"): a count records quantities counted into or
// out of one stock location (TEstInventario) and turns each counted item
// into a stock movement. TInventario is the count, TItemInventario one
// counted item (itself a product record), TItensInventario the list of
// items. The product save writes counts for the initial stock and for
// batches, and the grid build one per location to distribute stock to the
// variants.
//
// The same area decodes scale labels: price-embedded EAN codes printed by
// retail scales, whose digits after the product code carry the total.

#include "domain/masterdata/UNaturezaOperacaoIntf.h"
#include "domain/masterdata/UProduto.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovClasses.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovInterfaces.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TInventario;

// A count whose items cannot be written as given.
class EErroInventario : public DovException {
public:
    using DovException::DovException;
};

enum TStatusInventario : uint8_t { siAberto = 0, siCancelado = 1, siEfetivado = 2 };
enum TTipoInventario : uint8_t { tiAjuste = 0, tiInventario = 1 };

// The stored texts: "ABERTO", "CANCELADO", "EFETIVADO"; "AJU", "INV".
std::string StatusInventarioToStr(TStatusInventario status);
std::string TipoInventarioToStr(TTipoInventario tipo);
// The index of the text among the stored texts, without regard to case;
// any other text raises DovException "StrToStatusInventario: Conversão
// falhou!\r\nValor (%s) recebido não é válido" (StrToTipoInventario
// likewise).
TStatusInventario StrToStatusInventario(std::string_view texto);
TTipoInventario StrToTipoInventario(std::string_view texto);

// What a stock item shows: its product, description and quantity (shared
// with order items and purchase-invoice items). Not counted.
class IItemEstoque : public virtual IInterface {
public:
    static constexpr TGUID IID{"{36CDEF7F-9562-43A6-823F-43C7B764F4D5}"};
    virtual int32_t GetIdProduto() = 0;
    virtual std::string GetDescricao() = 0;
    virtual double GetQuantidade() = 0;

protected:
    ~IItemEstoque() = default;
};

// One counted item: the product itself, with the quantity its movement
// carries.
class TItemInventario : public TProduto, public IItemEstoque {
    DOV_ACTIVE_RECORD(TItemInventario, TProduto)
public:
    int32_t Sequencia = 0;    // position in the count
    int32_t IdMovimento = 0;  // the stock movement written for it
    double Quantidade = 0;    // the quantity moved: negative takes stock out
    DovClasses::TStringList NumerosSerieNovos;  // serial numbers to add
    TInventario* Inventario = nullptr;          // set when the count is saved

    void Initialize() override;
    // The product's Load only when the id differs from the current one.
    void Load(int id) override;
    // The new serial numbers join the product's, which are saved; with
    // batch control every batch is saved under the main product and the
    // batches that move get their batch movement.
    bool Save() override;

    // The available stock divided by the sale unit's factor; for a product
    // without Fracionado the whole part (0 when the factor is not above 0).
    double EstoqueAtual();
    // EstoqueAtual + Quantidade.
    double QuantidadeTotal() { return EstoqueAtual() + Quantidade; }

    // IItemEstoque (GetIdProduto and GetDescricao are the product's)
    double GetQuantidade() override { return Quantidade; }
    int32_t GetIdProduto() override { return TProduto::GetIdProduto(); }
    std::string GetDescricao() override { return TProduto::GetDescricao(); }
    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
};

class TItensInventario : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TItensInventario, TActiveCollection)
public:
    void Initialize() override;
    // Appends; the item's Sequencia is the new count.
    void Adiciona(std::unique_ptr<TItemInventario> item);
    // The item at index (an item of another class raises std::bad_cast).
    TItemInventario* GetItem(int index) const;
};

class TInventario : public TTableRecord<TInventario> {
    DOV_ACTIVE_RECORD(TInventario, TTableRecord<TInventario>)
public:
    int32_t Empresa = 0;  // the current company
    int32_t IdInventario = 0;
    int32_t IdAlmox = 0;
    TDateTime AberturaData;
    std::string AberturaHora;  // "hh:mm:ss"
    TDateTime EncerramentoData;
    TDateTime EncerramentoHora;
    double EncerramentoIdUsuario = 0;
    TDateTime CancelData;
    TDateTime CancelHora;
    int32_t CancelIdUsuario = 0;
    bool BloqueiaProduto = false;
    TTipoMovimentoProduto TipoMovimento = tmInventario;  // of the movements written
    TStatusInventario Situacao = siAberto;
    std::string Obs;
    std::string Usuario;  // the acting user's name
    int32_t IdUsuario = 0;
    TDateTime DataHora;   // server time at creation
    TTipoInventario Tipo = tiAjuste;

    ~TInventario() override;

    // Keyed by Empresa and IdInventario; the closing and cancelling
    // columns and Situacao are only read.
    static const TRecordSchema<TInventario>& Schema();

    // A count for that location whose movements are of that kind.
    static std::unique_ptr<TInventario> Create(int32_t idAlmox, TTipoMovimentoProduto tipoMovimento);

    // The current company and user, DataHora from the server, the opening
    // date and time from it; no items.
    void Initialize() override;
    // When the id differs from the current one: that id and Carrega.
    void Load(int id) override;
    // Checks the batches of the items, inserts a new count (every save
    // does) and writes one stock movement per item.
    bool Save() override;

    // Limpa; for an id above 0 the stored count (ERecordNotFound
    // "Inventário de estoque não econtrado para código: %d"). Items are
    // not loaded.
    virtual void Carrega();
    // No items, no location, BloqueiaProduto false.
    virtual void Limpa();

    TItensInventario& Itens() { return *FItens; }

private:
    std::unique_ptr<TItensInventario> FItens;

    void ValidaLotes();
    void Grava();
    void GravaItens();
};

// ---------------------------------------------------------------------------
// Scale labels

struct RValoresEtiqueta {
    Currency Total;
    double Qtde = 0;
    Currency Unitario;
};

// The total a scale label carries: the code without its first and last
// character; of that, up to 10 characters after the product code (its
// length is parameter VdaTamanhoCodigoBalanca), as a number in hundredths.
Currency EtiquetaValorTotal(std::string_view codBarras);
// Total from the label; Qtde := Total / precoUnitario; Unitario := Total /
// Qtde, to four decimals. A unit price of 0 raises "Divisão Por Zero!".
void DecodificaEtiquetaBalanca(std::string_view codBarras, RValoresEtiqueta& valores, Currency precoUnitario);
