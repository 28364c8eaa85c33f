#pragma once
// The emitter views over the emitter group of an NF-e. The views refer to
// the NF-e's objects without owning them: those must outlive the views.

#include "domain/masterdata/UEmitenteAdapter.h"

struct TEmit;
struct TEnderEmit;

class TEnderecoEmitenteNFe : public TEnderecoEmitente {
public:
    explicit TEnderecoEmitenteNFe(const TEnderEmit& endereco) : FEndereco(endereco) {}

    std::string Logradouro() const override;   // xLgr
    std::string Numero() const override;       // nro
    std::string Complemento() const override;  // xCpl
    std::string Bairro() const override;       // xBairro
    int32_t CodigoMunicipio() const override;  // cMun
    std::string Municipio() const override;    // xMun
    std::string UF() const override;
    int32_t CEP() const override;
    int32_t CodigoPais() const override;       // cPais
    std::string Pais() const override;         // xPais
    std::string Fone() const override;         // fone

private:
    const TEnderEmit& FEndereco;
};

// Its address view is a TEnderecoEmitenteNFe over the emitter's address.
class TEmitenteNFe : public TEmitenteAdapter {
public:
    explicit TEmitenteNFe(const TEmit& emitente);

    std::string CNPJCPF() const override;
    std::string RazaoSocial() const override;   // xNome
    std::string IE() const override;
    std::string IEST() const override;
    std::string NomeFantasia() const override;  // xFant
    uint8_t CRT() const override;
    std::string IM() const override;
    std::string CNAE() const override;

private:
    const TEmit& FEmitente;
};
