#pragma once
// What other units need to talk about a product without depending on the
// product record: the unit of measure and the weight pair, the three faces
// of a product (its id, its prices, the product as a whole) and the base of
// the per-type product extensions ("particularities": a medicine's health
// registration, a fuel's data...), with the registry of such classes by
// product type.
//
// The product record implements the faces; order items, fiscal items and
// the stock movement consume them. The faces are not counted: handing one
// out neither keeps the product alive nor frees it.
//
// Nothing in this program registers a particularities class, so the
// registered particularities of a product are always none; a caller that
// wants one asks the product to create it (CriaParticularidades).

#include "foundation/DovInterfaces.h"
#include "foundation/DovPersistent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class IEstoqueProduto;
class TCEST;
class TDetItem;
class TMemDataSet;
class TNCM;
class TQueryBuilder;
class IProduto;

// A unit of measure: its text ("UN", "CX") and how many base units one of
// it holds.
struct TUndMedidaRec {
    std::string Nome;
    double Fator = 0;

    friend bool operator==(const TUndMedidaRec&, const TUndMedidaRec&) = default;
};

// Gross weight, then net weight.
struct TPesoProduto {
    double PesoBruto = 0;
    double PesoLiquido = 0;

    friend bool operator==(const TPesoProduto&, const TPesoProduto&) = default;
};

// Nome: the text up to its first blank (the whole text when it has none);
// Fator: fator.
TUndMedidaRec MontaUndMedida(std::string_view texto, double fator);
// Each part of principal, or padrao's where principal's is empty (the name)
// or 0 (the factor).
TUndMedidaRec CompletaUndMedida(const TUndMedidaRec& principal, const TUndMedidaRec& padrao);
TPesoProduto MontaPeso(double pesoBruto, double pesoLiquido);

// ---------------------------------------------------------------------------
// The faces of a product

class IProdutoId : public virtual IInterface {
public:
    static constexpr TGUID IID{"{4145F7A5-31A4-4E06-B632-9338BCD26274}"};
    virtual int32_t GetIdProduto() = 0;

protected:
    ~IProdutoId() = default;
};

class IProdutoPrecos : public IProdutoId {
public:
    static constexpr TGUID IID{"{9E147BE1-EFF4-490F-B58F-F43BB59BFE8F}"};
    virtual double GetPrecoVenda() = 0;
    virtual void DefinePrecoVenda(double preco) = 0;
    virtual int32_t GetIdProdutoPrincipal() = 0;
    // Decimal places of the sale price.
    virtual int32_t GetDecimais() = 0;

protected:
    ~IProdutoPrecos() = default;
};

class TParticularidadesProduto;
class TParticularidadesProdutoClassInfo;
// A particularities class, as a product is asked to create one.
using TParticularidadesProdutoClass = const TParticularidadesProdutoClassInfo*;

class IProduto : public virtual IInterface {
public:
    static constexpr TGUID IID{"{66C68AB7-A8F6-4597-B821-8A0F2D5CFFE5}"};
    virtual int32_t GetIdProduto() = 0;
    virtual int32_t GetIdProdutoPrincipal() = 0;
    virtual std::string GetDescricao() = 0;
    virtual TUndMedidaRec GetUnidadeVenda() = 0;
    virtual TUndMedidaRec GetUnidadeTributavel() = 0;
    virtual std::string GetCodBarras() = 0;
    virtual TNCM& GetNCM() = 0;
    virtual TCEST& GetCEST() = 0;
    virtual std::string GetCClassTribIBSCBS() = 0;
    // The purpose of the product's group (an index of FinalidadesGrupo).
    virtual uint8_t FinalidadeGrupo() = 0;
    // The product's own ICMS group.
    virtual int32_t GetIdTributacao() = 0;
    virtual bool GetAtivo() = 0;
    virtual double GetPrecoVenda() = 0;
    virtual bool GetFracionado() = 0;
    virtual bool GetControlaLote() = 0;
    virtual bool GetControlaFabricacao() = 0;
    virtual bool GetControlaNumSerie() = 0;
    virtual int32_t GetDecimais() = 0;
    virtual TPesoProduto GetPeso() = 0;
    // The stock face of the product's balance (owned by the product).
    virtual IEstoqueProduto* GetEstoque() = 0;
    // The product's particularities object of that class (owned by the
    // product): see TParticularidadesDoProduto::Cria.
    virtual TParticularidadesProduto* CriaParticularidades(TParticularidadesProdutoClass classe) = 0;
    // The product type of the product's group (an index of NomesTipoProduto).
    virtual uint8_t TipoProduto() = 0;

protected:
    ~IProduto() = default;
};

// ---------------------------------------------------------------------------
// Particularities

// The descriptor of a particularities class: its name and parent for
// InheritsFrom, and the constructor the product calls.
class TParticularidadesProdutoClassInfo : public TClassInfo {
public:
    using TFabrica = std::unique_ptr<TParticularidadesProduto> (*)(IProduto* produto);
    TParticularidadesProdutoClassInfo(std::string_view name, TClass parent, TFabrica fabrica)
        : TClassInfo(name, parent, nullptr), FFabrica(fabrica) {}

    // A new object of exactly this class over the product.
    std::unique_ptr<TParticularidadesProduto> Create(IProduto* produto) const { return FFabrica(produto); }

private:
    TFabrica FFabrica;
};

// Names a particularities class and its base: its descriptor and its
// ClassType. The class has a public constructor taking the product's
// IProduto face (a descendant inherits it: `using Base::Base;`). Leaves the
// class body in private access.
#define DOV_PARTICULARIDADES(Class_, Base_)                                                               \
public:                                                                                                   \
    using inherited = Base_;                                                                              \
    static TParticularidadesProdutoClass ClassInfo() {                                                    \
        static const TParticularidadesProdutoClassInfo info(                                              \
            #Class_, Base_::ClassInfo(),                                                                  \
            [](IProduto* produto) -> std::unique_ptr<TParticularidadesProduto> {                          \
                return std::make_unique<Class_>(produto);                                                 \
            });                                                                                           \
        return &info;                                                                                     \
    }                                                                                                     \
    TClass ClassType() const override { return ClassInfo(); }                                             \
                                                                                                          \
private:

// The base of the per-type extensions of a product. Every hook is empty or
// neutral here; the product calls them at the moments their comments name.
class TParticularidadesProduto : public TPersistent {
    DOV_PARTICULARIDADES(TParticularidadesProduto, TPersistent)
public:
    // Keeps the product's face (not owned: the product owns this object).
    explicit TParticularidadesProduto(IProduto* produto) : FProduto(produto) {}
    ~TParticularidadesProduto() override = default;
    TParticularidadesProduto(const TParticularidadesProduto&) = delete;
    TParticularidadesProduto& operator=(const TParticularidadesProduto&) = delete;

    IProduto* Produto() const { return FProduto; }
    TParticularidadesProdutoClass Classe() const {
        return static_cast<TParticularidadesProdutoClass>(ClassType());
    }

    // Right after creation.
    virtual void Carrega() {}
    // After each packaging row of the product is written.
    virtual void Grava() {}
    virtual void CarregaDoDataSet(TMemDataSet& dataSet) { (void)dataSet; }
    // Before each packaging row is written: columns of its own.
    virtual void AdicionaCampos(TQueryBuilder& builder) { (void)builder; }
    // The product's sale price was set.
    virtual void PrecoAlterado(double preco) { (void)preco; }
    // The margin, when this kind of product computes its own.
    virtual bool CalculaMargem(double& margem) {
        (void)margem;
        return false;
    }
    virtual void PrecosGravados() {}
    virtual void PreencheDoItemNota(const TDetItem& item) { (void)item; }
    virtual void VariacoesAtualizadas() {}
    virtual double GetPrecoMaximoConsumidor() { return 0; }
    virtual void SetPrecoMaximoConsumidor(double valor) { (void)valor; }

    // Copies this object's data into dest (an object of the same class,
    // over another product); the base has none of its own.
    virtual void AssignTo(TParticularidadesProduto& dest) const { (void)dest; }

private:
    IProduto* FProduto;
};

namespace UProdutoIntf {

// The particularities classes by product type (0-9), and how many are
// registered. Nothing in this program registers one.
class TRegistroParticularidades {
public:
    static constexpr int TiposProduto = 10;

    int Count() const { return FCount; }
    // The class of that type; none for a type outside 0-9 or without one.
    TParticularidadesProdutoClass Classe(int tipoProduto) const;

private:
    std::array<TParticularidadesProdutoClass, TiposProduto> FClasses{};
    int FCount = 0;
};

// The process-wide registry (empty).
const TRegistroParticularidades& RegistroParticularidades();

}  // namespace UProdutoIntf

// The particularities object a product owns, with the rules by which the
// product creates, finds, copies and frees it.
class TParticularidadesDoProduto {
public:
    TParticularidadesProduto* Get() const { return FObjeto.get(); }
    // Frees the object (a new row was read, the satellites were cleared).
    void Libera() { FObjeto.reset(); }

    // An object of another class is freed; when none is then held, one of
    // classe is made over produto and loaded (Carrega). The object held.
    // Without a class nothing is made: the object held is freed and none
    // is answered.
    TParticularidadesProduto* Cria(TParticularidadesProdutoClass classe, IProduto* produto);
    // The registered particularities of a product: when any class is
    // registered and the product has a sub-group, Cria with the class of its
    // type; otherwise none.
    TParticularidadesProduto* Registradas(int32_t idSubGrupo, int tipoProduto, IProduto* produto);
    // GetPrecoMaximoConsumidor of the registered particularities, else 0.
    double PrecoMaximoConsumidor(int32_t idSubGrupo, int tipoProduto, IProduto* produto);
    // Into dest (of the product produtoDestino): nothing when this holds no
    // object; else dest's object is made again with this object's class when
    // it has none or one of another class, then this object is copied into
    // it.
    void CopiaPara(TParticularidadesDoProduto& dest, IProduto* produtoDestino) const;

private:
    std::unique_ptr<TParticularidadesProduto> FObjeto;
};
