#pragma once
// The stock of a product per company, product row and stock location
// (TEstProdutoEstoque), read in packaging units: TEstoque is the balance
// at one location, TEstoques the balances at every active location of the
// current company, EstoqueNegativo whether a location stands negative.
// Location 99 holds the accounting ("fiscal") stock.
//
// The quantities are the database's: the stock movements (UMovimentoProduto)
// change them. A balance writes only its shelf address, and the available
// quantity when it creates the row.

#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovInterfaces.h"
#include "foundation/DovTableRecord.h"
#include "platform/Exception.h"

#include <cstdint>
#include <memory>
#include <string>

// Location of the accounting stock.
constexpr int32_t AlmoxarifadoFiscal = 99;

// A stock movement (or an order item) that cannot be made.
class EMovimentoEstoqueInvalido : public Exception {
public:
    using Exception::Exception;
};

// What a product shows of its stock. Not counted.
class IEstoqueProduto : public virtual IInterface {
public:
    static constexpr TGUID IID{"{6423943F-B4DC-486F-82DB-21BC7D1C241E}"};
    virtual double GetEstDisponivel() = 0;
    virtual double GetEstReservado() = 0;
    virtual double GetEstCondicional() = 0;
    virtual double GetEstARetirar() = 0;
    virtual double GetEstEntregar() = 0;
    virtual double GetEstPedido() = 0;
    virtual double EstoqueFiscal() = 0;
    virtual bool CarregaSaldo() = 0;

protected:
    ~IEstoqueProduto() = default;
};

class TEstoque : public TTableRecord<TEstoque>, public IEstoqueProduto {
    DOV_ACTIVE_RECORD(TEstoque, TTableRecord<TEstoque>)
public:
    int32_t Empresa = 0;             // the current company when made
    int32_t IdProduto = 0;           // 0: the main product's row
    int32_t IdProdutoPrincipal = 0;
    int32_t IdAlmox = 0;             // the default location (EstAlmoxPadrao) when made
    // The product's stock limits (columns of its product row).
    int32_t EstoqueMaximo = 0;
    int32_t EstoqueMinimo = 0;
    int32_t EstoqueCritico = 0;
    // In packaging units: the stored quantity divided by Fator.
    double EstCondicional = 0;
    double EstReservado = 0;
    double EstDisponivel = 0;
    double EstPedido = 0;
    double EstARetirar = 0;
    double EstEntregar = 0;
    double Fator = 0;       // base units per packaging unit
    std::string Descricao;  // the location's description
    std::string Endereco;   // shelf address at the location
    IProduto* Produto = nullptr;  // not owned

    // Keyed by Empresa, IdProdutoPrincipal, the row's IdProduto (IdProduto,
    // or IdProdutoPrincipal when 0) and IdAlmox; loads Endereco and the six
    // quantities, divided by Fator (0 when Fator is not above 0); writes
    // Endereco, and EstDisponivel as it stands when it inserts.
    static const TRecordSchema<TEstoque>& Schema();

    // A balance of the product (or of none): ids and Fator (its sale unit's
    // factor) from it.
    static std::unique_ptr<TEstoque> Create(IProduto* produto);

    // Default location, current company.
    void Initialize() override;
    // The stock row's address, or a new row holding the address and the
    // available quantity when there is none and the address is not empty;
    // otherwise nothing. Answers true.
    bool Save() override;
    // The ids, limits, quantities, Fator, Descricao and Endereco.
    void AssignTo(TActiveRecord& dest) const override;

    // The six quantities 0 and no address.
    virtual void Limpa();

    // The product row the stock is kept under.
    int32_t IdProdutoDoEstoque() const { return IdProduto != 0 ? IdProduto : IdProdutoPrincipal; }
    // EstDisponivel + EstReservado + EstCondicional.
    double EstoqueTotal() const { return EstDisponivel + EstReservado + EstCondicional; }
    // CarregaSaldo, then whether the available quantity is below 0.
    bool DisponivelNegativo();

    // IEstoqueProduto
    // Limpa, then the stock row of this balance; true when there is one.
    bool CarregaSaldo() override;
    // The available quantity at location 99 for the current company,
    // divided by the product's sale-unit factor (Fator without a product);
    // 0 without a row or when the divisor is not above 0.
    double EstoqueFiscal() override;
    double GetEstDisponivel() override { return EstDisponivel; }
    double GetEstReservado() override { return EstReservado; }
    double GetEstCondicional() override { return EstCondicional; }
    double GetEstARetirar() override { return EstARetirar; }
    double GetEstEntregar() override { return EstEntregar; }
    double GetEstPedido() override { return EstPedido; }

    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        return DovInterfaces::QueryInterfaceOf<IEstoqueProduto>(this, iid, obj);
    }
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
};

// The balances of a product at every active location of the current
// company.
class TEstoques : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TEstoques, TActiveCollection)
public:
    int32_t IdProduto = 0;
    int32_t IdProdutoPrincipal = 0;
    double Fator = 0;

    void Initialize() override { ItemClass = TEstoque::ClassInfo(); }

    // Clears, keeps the three values, then one balance (without a product)
    // per active location, zero where the product has no stock row.
    void Carrega(int32_t idProdutoPrincipal, int32_t idProduto, double fator);
    // Saves every balance in list order.
    void Grava();
    TEstoque* GetItem(int index) const { return Item<TEstoque>(index); }
    int Adiciona(std::unique_ptr<TEstoque> estoque);
};

// Whether a movement at that location would leave it negative: false at
// once while negative stock is allowed (GerEstoqueNegativo), or for
// location 99 when the accounting stock is not kept apart
// (GerControlaEstContabil); otherwise the balance is read with fator and,
// when its available quantity is below 0, saldo := it and true.
bool EstoqueNegativo(int32_t idProdutoPrincipal, int32_t idProduto, int32_t idAlmox, double& saldo, double fator);
